// The answers to the file name question that open a given file of the
// current directory, for a host that lists its files beside the dialogue
// (the browser's page), by the program's own rules: the answer's item, the
// devices, the full name and the search of each directory.
#ifndef KORVAT_FIT_FILE_ANSWER_H_
#define KORVAT_FIT_FILE_ANSWER_H_

#include <optional>
#include <string>
#include <string_view>

namespace korvat {

// Whether the line `answer`, typed at the file name question, opens the
// entry `host_name` of the current directory as the data file: the file
// that the entry is or links to, under whichever of its names. Not for a
// device, nor for an answer that the question would ask again. The open
// waits for a FIFO's writer, as the dialogue's does. Answers are in the
// program's characters, host names in the host's bytes (the file side of
// the host says how the two meet).
bool AnswerOpens(std::string_view answer, std::string_view host_name);

// The answer to type for the entry `host_name` of the current directory:
// its short name, in lower case when the host name has no capital letter,
// else the host name itself; each as it stands, else in double quotes (the
// blanks around an item are not part of it). None when no answer opens it:
// its name breaks the name rules, cannot be typed, or another entry takes
// its short name.
std::optional<std::string> AnswerFor(std::string_view host_name);

// A host name made from `host_name` that a short name reaches: of its
// characters those that a name may hold and that can be typed, the part
// before the last dot (without its other dots) cut to 8 and the part after
// it to 3, each without the blanks around it; a name with nothing before
// its dot takes the part after it as its name; "data.dat" when nothing is
// left. Whether another entry already takes its short name is not asked.
std::string ReachableName(std::string_view host_name);

}  // namespace korvat

#endif  // KORVAT_FIT_FILE_ANSWER_H_
