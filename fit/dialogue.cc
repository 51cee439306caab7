// The dialogue: the banner, and the points from the keyboard or a data file.
#include "fit/dialogue.h"

#include <new>
#include <string>

#include "datafile/data_file.h"
#include "errors/arithmetic/extended_real.h"
#include "errors/arithmetic/loop_counter.h"
#include "errors/arithmetic/no87.h"
#include "errors/arithmetic/single.h"
#include "errors/program_end/message_table.h"
#include "errors/program_end/run_end.h"
#include "fit/fit_line.h"
#include "fit/point_table.h"
#include "fit/run.h"

namespace korvat {
namespace {

const Single kOne(1.0f);
const Single kLimit(kMaxPoints);

// Only "n" and "N" say no; every other answer, the empty one included,
// takes the default.
bool SaysNo(const std::string& answer) {
  return answer == "n" || answer == "N";
}

// Asks for the points one by one until the user says no more or the table
// is full; gives the count. At least one point is always asked for.
Single CollectFromKeyboard(Console& console, PointTable& table) {
  ConsoleOutput& output = console.output;
  ConsoleInput& input = console.input;
  std::string indexText;
  std::string moreAnswer;
  output.PrintTextLine("Enter x,y:");
  Single counter = Store(kOne, kKeyboardCounterStartPoint);
  while (CompareCounter(kLimit, counter) != Comparison::kGreater) {
    indexText = IndexText(counter);
    // The label is printed before the input operation, so a rejected value
    // is asked for again without it.
    output.PrintText("x(");
    output.PrintText(indexText);
    output.PrintText(") = ");
    Single& x = table.x[PointTable::Cell(CounterToIndex(counter, kXCellPoint))];
    input.PromptedInput("", x, kXValuePoint);
    output.PrintText("y(");
    output.PrintText(indexText);
    output.PrintText(") = ");
    Single& y = table.y[PointTable::Cell(CounterToIndex(counter, kYCellPoint))];
    input.PromptedInput("", y, kYValuePoint);
    input.PromptedInput("More data (Y/n)? ", moreAnswer, kMoreAnswerPoint);
    if (SaysNo(moreAnswer)) return Store(counter, kKeyboardCountPoint);
    counter = Store(counter + kOne, kKeyboardCounterPoint);
  }
  // The 1000th point is in; the answer to the last question does not matter.
  return Store(kLimit, kFullCountPoint);
}

// Reads pairs from the data file named by the user until its end or the
// 1000th pair; gives the count. Pairs beyond the 1000th stay unread.
Single CollectFromFile(Run& run, PointTable& table) {
  ConsoleInput& input = run.console.input;
  std::string dataFileName;
  input.PromptedInput("Filename containing x-y data in 2-column format: ",
                      dataFileName, kFileNamePoint);
  // The wait for a FIFO's writer or a device's bytes is ended by the
  // terminal's interrupt key.
  input.ReleaseKeyboard();
  OpenDataFile(run.data_file, dataFileName, kOpenPoint);
  Single counter = Store(kOne, kFileCounterStartPoint);
  // The limit is tested first: after the 1000th pair the end is not tested
  // again, and what is left is only counted for the notes.
  while (CompareCounter(kLimit, counter) != Comparison::kGreater &&
         !DataFileAtEnd(run.data_file, kAtEndPoint)) {
    const size_t i = PointTable::Cell(CounterToIndex(counter, kPairCellPoint));
    // One read statement: the next item is x, the one after it y, wherever
    // they stand on the lines.
    ReadDataItems(run.data_file, {&table.x[i], &table.y[i]}, kReadPairPoint);
    counter = Store(counter + kOne, kFileCounterPoint);
  }
  // What a disk file holds after the 1000th pair is told, not read.
  NoteUnreadData(run.data_file);
  CloseDataFile(run.data_file, kClosePoint);
  return Store(counter - kOne, kFileCountPoint);
}

}  // namespace

void RunDialogue(Run& run) {
  // Before anything is printed: the arithmetic settings (with the NO87
  // line) and the console output from column 1, the console flags taken
  // with the run. Memory that the start cannot obtain is a start-up failure
  // ("Out of memory"), not an error of the dialogue.
  try {
    StartArithmetic();
    run.console.output.Start();
  } catch (const std::bad_alloc&) {
    ReportStartupFailure(kOutOfMemory);
  }
  ConsoleOutput& output = run.console.output;
  ConsoleInput& input = run.console.input;

  PointTable table;
  std::string sourceAnswer;
  output.PrintTextLine("************************************");
  output.PrintTextLine("Find the least squares linear fit***");
  output.PrintTextLine("  y = a + b*x                       ");
  output.PrintTextLine("************************************");
  output.PrintTextLine("");
  input.PromptedInput("Read data from a file (Y/n)? ", sourceAnswer,
                      kSourceAnswerPoint);
  const Single count = SaysNo(sourceAnswer)
                           ? CollectFromKeyboard(run.console, table)
                           : CollectFromFile(run, table);

  output.PrintText("Number of points read = ");
  output.PrintNumberLine(count);
  FitLine(output, table, count);
}

}  // namespace korvat
