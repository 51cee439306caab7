// The dialogue, and the failure points of its statements.
#ifndef KORVAT_FIT_DIALOGUE_H_
#define KORVAT_FIT_DIALOGUE_H_

#include "errors/program_end/failure_point.h"
#include "fit/run.h"

namespace korvat {

// The failure points of the dialogue's statements, in the order they run.
inline constexpr FailurePoint kSourceAnswerPoint = AtOffset(0x0614);
// Keyboard collection.
inline constexpr FailurePoint kKeyboardCounterStartPoint = AtOffset(0x0629);
inline constexpr FailurePoint kXCellPoint = AtOffset(0x064E);
inline constexpr FailurePoint kXValuePoint = AtOffset(0x0657);
inline constexpr FailurePoint kYCellPoint = AtOffset(0x0679);
inline constexpr FailurePoint kYValuePoint = AtOffset(0x0682);
inline constexpr FailurePoint kMoreAnswerPoint = AtOffset(0x0691);
inline constexpr FailurePoint kKeyboardCountPoint = AtOffset(0x06A8);
inline constexpr FailurePoint kKeyboardCounterPoint = AtOffset(0x06B2);
inline constexpr FailurePoint kFullCountPoint = AtOffset(0x06BA);
// File collection.
inline constexpr FailurePoint kFileNamePoint = AtOffset(0x06C6);
inline constexpr FailurePoint kOpenPoint = AtOffset(0x06CF);
inline constexpr FailurePoint kFileCounterStartPoint = AtOffset(0x06D7);
inline constexpr FailurePoint kAtEndPoint = AtOffset(0x06E4);
inline constexpr FailurePoint kPairCellPoint = AtOffset(0x06EC);
inline constexpr FailurePoint kReadPairPoint = AtOffset(0x06F1);
inline constexpr FailurePoint kFileCounterPoint = AtOffset(0x06F6);
inline constexpr FailurePoint kClosePoint = AtOffset(0x06FA);
inline constexpr FailurePoint kFileCountPoint = AtOffset(0x06FE);

// The program: takes its console flags and arithmetic settings, prints the
// banner, collects the points from the keyboard or a data file, prints
// their count and hands them to the fit, which ends the run.
[[noreturn]] void RunDialogue(Run& run);

}  // namespace korvat

#endif  // KORVAT_FIT_DIALOGUE_H_
