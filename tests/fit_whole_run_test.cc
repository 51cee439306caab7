// Whole runs of the program with standard input and output redirected,
// compared byte for byte.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "fit/dialogue.h"
#include "fit/fit_line.h"
#include "tests/program_kit/korvat_program.h"
#include "tests/program_kit/program_run.h"

namespace korvat {
namespace {

using program_kit::FileDialogue;
using program_kit::InputKind;
using program_kit::kKeyboardDialogue;
using program_kit::ProgramRun;
using program_kit::Report;
using unit_kit::TemporaryDirectory;

// A run of the program in `directory` with `input` as its standard input.
ProgramRun RunIn(const TemporaryDirectory& directory, const std::string& input,
                 InputKind input_kind = InputKind::kFile,
                 const std::vector<std::string>& environment = {}) {
  program_kit::RunOptions options =
      program_kit::ProgramOptions(input, directory.path());
  options.input_kind = input_kind;
  options.environment = environment;
  options.timeout_seconds = 60;
  return program_kit::RunProgram(options);
}

std::string Results(const std::string& intercept, const std::string& slope) {
  return "intercept = " + intercept + " \r\nslope =     " + slope + " \r\n";
}

struct Case {
  const char* name;
  std::string input;
  std::map<std::string, std::string> files;
  std::string expected;
  int status = 0;  // the error's number after a report, 130 after a break
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class WholeRun : public ::testing::TestWithParam<Case> {};

TEST_P(WholeRun, PrintsExactly) {
  const Case& c = GetParam();
  TemporaryDirectory directory;
  for (const auto& [name, bytes] : c.files) directory.WriteFile(name, bytes);
  ProgramRun run = RunIn(directory, c.input);
  ASSERT_FALSE(run.timed_out);
  EXPECT_EQ(run.exit_status, c.status);
  EXPECT_EQ(run.output, c.expected);
}

const std::string kThreeTyped = kKeyboardDialogue +
                                "x(1) = 1\r\ny(1) = 3\r\nMore data (Y/n)? \r\n"
                                "x(2) = 2\r\ny(2) = 5\r\nMore data (Y/n)? y\r\n"
                                "x(3) = 3\r\ny(3) = 7\r\nMore data (Y/n)? N\r\n"
                                "Number of points read =  3 \r\n" +
                                Results(" 1", " 2");

INSTANTIATE_TEST_SUITE_P(
    Cases, WholeRun,
    ::testing::Values(
        Case{"KeyboardThreePoints",
             "n\r\n1\r\n3\r\n\r\n2\r\n5\r\ny\r\n3\r\n7\r\nN\r\n",
             {},
             kThreeTyped},
        Case{"FileThreePoints",
             "\r\nPOINTS.DAT\r\n",
             {{"POINTS.DAT", "1 3\r\n2 5\r\n3 7\r\n"}},
             FileDialogue("POINTS.DAT") + "Number of points read =  3 \r\n" +
                 Results(" 1", " 2")},
        // Only n and N, blanks around them aside, end the typed points:
        // every other answer asks for one more.
        Case{"OnlyNEndsThePoints",
             "n\r\n1\r\n3\r\nno\r\n2\r\n5\r\nnn\r\n3\r\n7\r\n"
             "Y\r\n4\r\n9\r\n N \r\n",
             {},
             kKeyboardDialogue +
                 "x(1) = 1\r\ny(1) = 3\r\nMore data (Y/n)? no\r\n" +
                 "x(2) = 2\r\ny(2) = 5\r\nMore data (Y/n)? nn\r\n" +
                 "x(3) = 3\r\ny(3) = 7\r\nMore data (Y/n)? Y\r\n" +
                 "x(4) = 4\r\ny(4) = 9\r\nMore data (Y/n)?  N \r\n" +
                 "Number of points read =  4 \r\n" + Results(" 1", " 2")},
        // Only n and N choose the keyboard: "no" asks for a file name.
        Case{"NoMeansFile",
             "no\r\nPOINTS.DAT\r\n",
             {{"POINTS.DAT", "0 1\r\n1 0\r\n"}},
             FileDialogue("POINTS.DAT", "no") +
                 "Number of points read =  2 \r\n" + Results(" 1", "-1")},
        Case{"KeyboardOnePointIsZeroOverZero",
             "n\r\n3\r\n4\r\nn\r\n",
             {},
             kKeyboardDialogue +
                 "x(1) = 3\r\ny(1) = 4\r\nMore data (Y/n)? n\r\n" +
                 "Number of points read =  1 \r\n" +
                 Report("Overflow", kSlopePoint),
             6},
        Case{"EqualXWithResidueIsDivisionByZero",
             "Y\r\nP.DAT\r\n",
             {{"P.DAT", "1 1\r\n1 1\r\n1 2\r\n"}},
             FileDialogue("P.DAT", "Y") + "Number of points read =  3 \r\n" +
                 Report("Division by zero", kSlopePoint),
             11},
        Case{"EmptyFileCountsZeroThenOverflow",
             "\r\nEMPTY.DAT\r\n",
             {{"EMPTY.DAT", ""}},
             FileDialogue("EMPTY.DAT") + "Number of points read =  0 \r\n" +
                 Report("Overflow", kMeanXPoint),
             6},
        Case{"EndMarkFirstIsEmpty",
             "\r\nEMPTY.DAT\r\n",
             {{"EMPTY.DAT",
               "\x1A"
               "1 2\r\n"}},
             FileDialogue("EMPTY.DAT") + "Number of points read =  0 \r\n" +
                 Report("Overflow", kMeanXPoint),
             6},
        // The single point's denominator is the rounding residue of 0.1
        // squared, not zero: the quotient is printed.
        Case{"OnePointOfResidues",
             "\r\nTENTH.DAT\r\n",
             {{"TENTH.DAT", ".1 5\r\n"}},
             FileDialogue("TENTH.DAT") + "Number of points read =  1 \r\n" +
                 Results(" 6.818182", "-18.18182")},
        Case{"SquareBeyondSingleOverflows",
             "\r\nBIG.DAT\r\n",
             {{"BIG.DAT", "1E20 1\r\n"}},
             FileDialogue("BIG.DAT") + "Number of points read =  1 \r\n" +
                 Report("Overflow", kSumXXPoint),
             6},
        // A typed name matches the host file whose name in the 8.3 form is
        // the same, whatever the case of either.
        Case{"NameMatchesWithoutCase",
             "\r\nPoints.Dat\r\n",
             {{"points.dat", "1 3\r\n2 5\r\n3 7\r\n"}},
             FileDialogue("Points.Dat") + "Number of points read =  3 \r\n" +
                 Results(" 1", " 2")},
        Case{"MissingFile",
             "\r\nMISSING.DAT\r\n",
             {},
             FileDialogue("MISSING.DAT") + Report("File not found", kOpenPoint),
             53},
        Case{
            "MissingDirectory",
            "\r\nNODIR\\P.DAT\r\n",
            {},
            FileDialogue("NODIR\\P.DAT") + Report("Path not found", kOpenPoint),
            76},
        // The long name is refused before any file is looked for.
        Case{"LongNameRefused",
             "\r\nmeasurements.txt\r\n",
             {{"measurements.txt", "1 3\r\n2 5\r\n"}},
             FileDialogue("measurements.txt") +
                 Report("Bad file name", kOpenPoint),
             64},
        // An empty last line is an x of 0 whose y is past the end.
        Case{"EmptyLastLineIsPastEnd",
             "\r\nP.DAT\r\n",
             {{"P.DAT", "1 3\r\n2 5\r\n\r\n"}},
             FileDialogue("P.DAT") +
                 Report("Input past end of file", kReadPairPoint),
             62},
        Case{"InputEndsBeforeX",
             "n\r\n",
             {},
             kKeyboardDialogue +
                 "x(1) = " + Report("Input past end of file", kXValuePoint),
             62},
        // Byte 3 in redirected input is the break key.
        Case{"BreakWhileTyping",
             "n\r\n1\x03"
             "2\r\n",
             {},
             kKeyboardDialogue + "x(1) = *Break*",
             130},
        // A rejected value is asked for again without its label.
        Case{"RejectedValueAskedAgainBare",
             "n\r\n0\r\n1,2\r\n1\r\n\r\n1\r\nabc\r\n0\r\nn\r\n",
             {},
             kKeyboardDialogue +
                 "x(1) = 0\r\ny(1) = 1,2\r\n\r\nRedo from start\r\n1\r\n" +
                 "More data (Y/n)? \r\n" +
                 "x(2) = 1\r\ny(2) = abc\r\n\r\nRedo from start\r\n0\r\n" +
                 "More data (Y/n)? n\r\n" + "Number of points read =  2 \r\n" +
                 Results(" 1", "-1")}),
    [](const ::testing::TestParamInfo<Case>& instance) {
      return std::string(instance.param.name);
    });

// Points whose sums stay exact in Single: half of them (0, 3), half (1, 5),
// so the line is y = 3 + 2x.
std::string PointX(int i) { return i % 2 == 0 ? "0" : "1"; }
std::string PointY(int i) { return i % 2 == 0 ? "3" : "5"; }

TEST(WholeRunLimit, ThousandTypedPointsEndEntry) {
  std::string input = "n\r\n";
  std::string expected = kKeyboardDialogue;
  for (int i = 1; i <= 1000; ++i) {
    // After the 1000th point the question is still asked; its answer
    // cannot add a point.
    std::string more = i == 1000 ? "y" : "";
    input += PointX(i) + "\r\n" + PointY(i) + "\r\n" + more + "\r\n";
    std::string index = std::to_string(i);
    expected += "x(" + index + ") = " + PointX(i) + "\r\ny(" + index +
                ") = " + PointY(i) + "\r\nMore data (Y/n)? " + more + "\r\n";
  }
  input += "1E20\r\n1E20\r\nn\r\n";  // never read
  expected += "Number of points read =  1000 \r\n" + Results(" 3", " 2");
  TemporaryDirectory directory;
  ProgramRun run = RunIn(directory, input);
  ASSERT_FALSE(run.timed_out);
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.output, expected);
}

TEST(WholeRunLimit, FileBeyondThousandPairsReadsThousand) {
  std::string data;
  for (int i = 1; i <= 1000; ++i) data += PointX(i) + " " + PointY(i) + "\r\n";
  // Pairs that would overflow the sums if they were read.
  for (int i = 0; i < 20; ++i) data += "1E20 1E20\r\n";
  TemporaryDirectory directory;
  directory.WriteFile("MANY.DAT", data);
  ProgramRun run = RunIn(directory, "\r\nMANY.DAT\r\n");
  ASSERT_FALSE(run.timed_out);
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.output, FileDialogue("MANY.DAT") +
                            "Number of points read =  1000 \r\n" +
                            Results(" 3", " 2"));
}

TEST(WholeRunInput, PipeReadsAsAFile) {
  TemporaryDirectory directory;
  ProgramRun run =
      RunIn(directory, "n\r\n1\r\n3\r\n\r\n2\r\n5\r\ny\r\n3\r\n7\r\nN\r\n",
            InputKind::kPipe);
  ASSERT_FALSE(run.timed_out);
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.output, kThreeTyped);
}

// What the reading did that its results hide is told on standard error at
// the end of the run, one line a kind, with the first place; standard
// output and the status are those of the run without the notes. Each file
// that a spreadsheet or Unix makes stands beside its clean twin, which
// gives no note.
TEST(WholeRunInput, WhatTheDataDidIsToldOnStandardError) {
  const std::string kSee = " (see korvat(1), DATA FILES)\n";
  const std::string kAnswersNote =
      " without a carriage return, passed over: an answer ends only at a "
      "carriage return, so the text on either side of each line feed was one "
      "answer (see korvat(1), TYPING ANSWERS)\n";
  std::string thousand;
  for (int i = 1; i <= 1000; ++i) {
    thousand += std::to_string(i) + " " + std::to_string(2 * i + 1) + "\r\n";
  }
  const std::string kThousandRead =
      "Number of points read =  1000 \r\n" + Results(" .9939142", " 2.000012");
  struct NoteCase {
    const char* name;
    std::string input;
    std::string data;  // of the file D.DAT
    std::string output;
    int status;
    std::string error_output;
  } cases[] = {
      {"a header line", "\r\nd.dat\r\n", "x,y\r\n1,3\r\n2,5\r\n3,7\r\n",
       FileDialogue("d.dat") + "Number of points read =  4 \r\n" +
           Results(" .3000001", " 2.3"),
       0,
       "korvat: D.DAT: 2 items that are not numbers, read as 0; the first on "
       "line 1: \"x\"" +
           kSee},
      {"its twin", "\r\nd.dat\r\n", "1,3\r\n2,5\r\n3,7\r\n",
       FileDialogue("d.dat") + "Number of points read =  3 \r\n" +
           Results(" 1", " 2"),
       0, ""},
      {"semicolons", "\r\nD.DAT\r\n", "1;3\r\n2;5\r\n3;7\r\n4;9\r\n",
       FileDialogue("D.DAT") + "Number of points read =  2 \r\n" +
           Results(" 1", " 1"),
       0,
       "korvat: D.DAT: 4 items with text after their number, which was "
       "dropped; the first on line 1: \"1;3\"" +
           kSee +
           "korvat: D.DAT: 4 lines of other than two items, so the pairs do "
           "not follow the lines; the first is line 1, with 1 item" +
           kSee},
      {"its twin", "\r\nD.DAT\r\n", "1 3\r\n2 5\r\n3 7\r\n4 9\r\n",
       FileDialogue("D.DAT") + "Number of points read =  4 \r\n" +
           Results(" 1", " 2"),
       0, ""},
      {"decimal commas", "\r\nD.DAT\r\n", "1,5 3,5\r\n1,5 3,5\r\n1,5 3,5\r\n",
       FileDialogue("D.DAT") + "Number of points read =  6 \r\n" +
           Results(" 5", " 0"),
       0,
       "korvat: D.DAT: 3 lines of other than two items, so the pairs do not "
       "follow the lines; the first is line 1, with 4 items" +
           kSee},
      {"its twin", "\r\nD.DAT\r\n", "1.5 3.5\r\n2.5 5.5\r\n3.5 7.5\r\n",
       FileDialogue("D.DAT") + "Number of points read =  3 \r\n" +
           Results(" .5", " 2"),
       0, ""},
      {"missing values", "\r\nD.DAT\r\n", "1 3\r\n2 -\r\nNaN 7\r\n",
       FileDialogue("D.DAT") + "Number of points read =  3 \r\n" +
           Results(" 6.833333", "-3.5"),
       0,
       "korvat: D.DAT: 2 items that are not numbers, read as 0; the first on "
       "line 2: \"-\"" +
           kSee},
      {"an empty line between data lines", "\r\nD.DAT\r\n",
       "1 3\r\n\r\n2 5\r\n3 7\r\n",
       FileDialogue("D.DAT") + Report("Input past end of file", "1C4F:06F1"),
       62,
       "korvat: D.DAT: 1 item that is not a number, read as 0; the first on "
       "line 2: \"\"" +
           kSee +
           "korvat: D.DAT: 1 line of other than two items, so the pairs do "
           "not follow the lines; the first is line 2, with 1 item" +
           kSee},
      {"1001 pairs", "\r\nD.DAT\r\n", thousand + "1001 2003\r\n",
       FileDialogue("D.DAT") + kThousandRead, 0,
       "korvat: D.DAT: 1 pair after the 1000th, not read; the first on line "
       "1001: \"1001\"" +
           kSee},
      {"its twin of 1000", "\r\nD.DAT\r\n", thousand,
       FileDialogue("D.DAT") + kThousandRead, 0, ""},
      {"LF lines", "\r\nd.dat\r\n", "1 3\n2 5\n3 7\n",
       FileDialogue("d.dat") + "Number of points read =  2 \r\n" +
           Results(" 32.48077", "-.4807692"),
       0,
       "korvat: D.DAT: 2 line feeds without a carriage return; the numbers "
       "on either side ran together; the first on line 1: \"3\\n2\"" +
           kSee},
      {"a final LF joins nothing", "\r\nD.DAT\r\n", "1 3\r\n2 5\r\n3 7\n",
       FileDialogue("D.DAT") + "Number of points read =  3 \r\n" +
           Results(" 1", " 2"),
       0, ""},
      {"an LF before a blank joins nothing", "\r\nD.DAT\r\n",
       "1 3\n 2 5\r\n3 7\r\n",
       FileDialogue("D.DAT") + "Number of points read =  3 \r\n" +
           Results(" 1", " 2"),
       0, ""},
      {"an LF right after a dropped CR is no lone one", "\r\nD.DAT\r\n",
       "1 3\r\n2 5\n\r\n7\r\n",  // 5, LF, LF and 7 read as 57
       FileDialogue("D.DAT") + "Number of points read =  2 \r\n" +
           Results("-51", " 54"),
       0,
       "korvat: D.DAT: 1 line feed without a carriage return; the numbers on "
       "either side ran together; the first on line 2: \"5\\n\\n7\"" +
           kSee},
      {"answers of LF lines", "n\n1\n3\n\n2\n5\n\n3\n7\nn\n", "",
       program_kit::kBanner + program_kit::kSourcePrompt +
           Report("Input past end of file", "1C4F:0614"),
       62, "korvat: standard input: 10 line feeds" + kAnswersNote},
      {"a stray LF in CR LF answers joins two",
       "n\r\n1\n3\r\n5\r\n\r\n2\r\n5\r\ny\r\n3\r\n7\r\nN\r\n", "",
       kKeyboardDialogue +
           "x(1) = 13\r\ny(1) = 5\r\nMore data (Y/n)? \r\n"
           "x(2) = 2\r\ny(2) = 5\r\nMore data (Y/n)? y\r\n"
           "x(3) = 3\r\ny(3) = 7\r\nMore data (Y/n)? N\r\n"
           "Number of points read =  3 \r\n" +
           Results(" 6.153153", "-8.108104E-02"),
       0, "korvat: standard input: 1 line feed" + kAnswersNote},
      {"both, the data file's first", "\r\nd.dat\n\r", "1 3\n2 5\n3 7\n",
       FileDialogue("d.dat") + "Number of points read =  2 \r\n" +
           Results(" 32.48077", "-.4807692"),
       0,
       "korvat: D.DAT: 2 line feeds without a carriage return; the numbers "
       "on either side ran together; the first on line 1: \"3\\n2\"" +
           kSee + "korvat: standard input: 1 line feed" + kAnswersNote},
  };
  for (const NoteCase& c : cases) {
    SCOPED_TRACE(c.name);
    TemporaryDirectory directory;
    directory.WriteFile("D.DAT", c.data);
    program_kit::RunOptions options =
        program_kit::ProgramOptions(c.input, directory.path());
    options.capture_error_output = true;
    ProgramRun run = program_kit::RunProgram(options);
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.output, c.output);
    EXPECT_EQ(run.exit_status, c.status);
    EXPECT_EQ(run.error_output, c.error_output);
  }
}

TEST(WholeRunInput, No87LineComesFirst) {
  TemporaryDirectory directory;
  directory.WriteFile("P.DAT", "1 3\r\n2 5\r\n3 7\r\n");
  ProgramRun run =
      RunIn(directory, "\r\nP.DAT\r\n", InputKind::kFile, {"NO87=  abc"});
  ASSERT_FALSE(run.timed_out);
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.output, "abc\r\n" + FileDialogue("P.DAT") +
                            "Number of points read =  3 \r\n" +
                            Results(" 1", " 2"));
}

// --- The command line. A run with arguments answers them and ends: it
// starts no dialogue and reads nothing of its input.

struct ArgumentsRun {
  ProgramRun run;
  std::string error;  // what the program wrote on standard error
};

ArgumentsRun RunWithArguments(const std::vector<std::string>& arguments,
                              const std::string& output_file = "") {
  TemporaryDirectory directory;
  // The shell only sends standard error to a file of its own, then becomes
  // the program.
  program_kit::RunOptions options =
      program_kit::ProgramOptions("n\r\n", directory.path());
  options.program = "/bin/sh";
  options.arguments = {"-c", "exec \"$0\" \"$@\" 2>stderr.txt"};
  // The shell becomes the program's launcher, if it has one, else the
  // program itself.
  options.arguments.insert(options.arguments.end(), options.launcher.begin(),
                           options.launcher.end());
  options.launcher.clear();
  options.arguments.push_back(program_kit::ProgramPath());
  options.arguments.insert(options.arguments.end(), arguments.begin(),
                           arguments.end());
  if (!output_file.empty()) {
    options.output_kind = program_kit::OutputKind::kNamedFile;
    options.output_file = output_file;
  }
  ProgramRun run = program_kit::RunProgram(options);
  return {run, unit_kit::ReadFile(directory / "stderr.txt")};
}

// Every line of `text` ends in a line feed and fits in 79 columns.
bool FitsTheScreen(const std::string& text) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos || end - start > 79) return false;
    start = end + 1;
  }
  return !text.empty();
}

TEST(CommandLine, HelpIsTheUsageOnStandardOutput) {
  ArgumentsRun help = RunWithArguments({"--help"});
  ASSERT_FALSE(help.run.timed_out);
  EXPECT_EQ(help.run.exit_status, 0);
  EXPECT_TRUE(help.run.output.starts_with("Usage: korvat\n"))
      << help.run.output;
  EXPECT_TRUE(FitsTheScreen(help.run.output)) << help.run.output;
  EXPECT_EQ(help.error, "");
  EXPECT_EQ(help.run.input_left, "n\r\n");
}

// An answer that cannot be written ends with status 1, as the dialogue's
// output does, and never by SIGPIPE or SIGXFSZ: with its line on standard
// error, but for a pipe whose reader has gone.
TEST(CommandLine, AnAnswerNotWrittenEndsWithStatus1) {
  struct AnswerCase {
    const char* name;
    std::vector<std::string> arguments;
    program_kit::OutputKind output;
    long file_size_limit;
    std::string error_output;
  } cases[] = {
      {"help, closed pipe",
       {"--help"},
       program_kit::OutputKind::kClosedPipe,
       -1,
       ""},
      {"version, closed pipe",
       {"--version"},
       program_kit::OutputKind::kClosedPipe,
       -1,
       ""},
      // Beyond 64 bytes the answer fails and the line still fits.
      {"help, file size limit",
       {"--help"},
       program_kit::OutputKind::kNamedFile,
       64,
       "korvat: write error\n"},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A file size limit is the POSIX host's: for a Windows korvat it would
    // stop the Wine process that runs it, not be a failed write.
    if (c.file_size_limit >= 0 && program_kit::ProgramIsWindows()) continue;
    TemporaryDirectory directory;
    program_kit::RunOptions options =
        program_kit::ProgramOptions("n\r\n", directory.path());
    options.arguments = c.arguments;
    options.output_kind = c.output;
    options.output_file = directory / "out.txt";
    options.file_size_limit = c.file_size_limit;
    options.capture_error_output = true;
    ProgramRun run = program_kit::RunProgram(options);
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.error_output, c.error_output);
  }
}

TEST(CommandLine, VersionIsTheProjectVersion) {
  ArgumentsRun version = RunWithArguments({"--version"});
  ASSERT_FALSE(version.run.timed_out);
  EXPECT_EQ(version.run.exit_status, 0);
  EXPECT_EQ(version.run.output, "korvat " KORVAT_VERSION "\n");
  EXPECT_EQ(version.error, "");
  EXPECT_EQ(version.run.input_left, "n\r\n");
}

TEST(CommandLine, AnyOtherArgumentsAreRefusedWithStatus2) {
  const std::vector<std::string> refused[] = {
      {"--bogus"},     {"POINTS.DAT"},          {""}, {"-h"}, {"--HELP"},
      {"--help", "x"}, {"--version", "--help"},
  };
  for (const std::vector<std::string>& arguments : refused) {
    std::string shown = ::testing::PrintToString(arguments);
    ArgumentsRun refusal = RunWithArguments(arguments);
    ASSERT_FALSE(refusal.run.timed_out) << shown;
    EXPECT_EQ(refusal.run.exit_status, 2) << shown;
    EXPECT_EQ(refusal.run.output, "") << shown;
    // One line, naming --help.
    EXPECT_TRUE(refusal.error.starts_with("korvat: ")) << refusal.error;
    EXPECT_NE(refusal.error.find("'korvat --help'"), std::string::npos)
        << refusal.error;
    EXPECT_EQ(refusal.error.find('\n'), refusal.error.size() - 1)
        << refusal.error;
    EXPECT_EQ(refusal.run.input_left, "n\r\n") << shown;
  }
  // --help or --version with any other word is told that it stands alone;
  // without either, the first argument refused is named.
  const std::string kAlone =
      "korvat: one argument at most; try 'korvat --help'\n";
  const struct {
    std::vector<std::string> arguments;
    std::string error;
  } messages[] = {
      {{"--bogus"},
       "korvat: unrecognized argument '--bogus'; try 'korvat --help'\n"},
      {{"a", "b"}, "korvat: unrecognized argument 'a'; try 'korvat --help'\n"},
      {{"--help", "x"}, kAlone},
      {{"--version", "x"}, kAlone},
      {{"x", "--help"}, kAlone},
      {{"--version", "--help"}, kAlone},
  };
  for (const auto& m : messages) {
    EXPECT_EQ(RunWithArguments(m.arguments).error, m.error)
        << ::testing::PrintToString(m.arguments);
  }
}

TEST(CommandLine, AnAnswerThatCannotBeWrittenFails) {
  for (const char* argument : {"--help", "--version"}) {
    ArgumentsRun full = RunWithArguments({argument}, "/dev/full");
    ASSERT_FALSE(full.run.timed_out);
    EXPECT_EQ(full.run.exit_status, 1) << argument;
    EXPECT_EQ(full.error, "korvat: write error\n") << argument;
  }
}

}  // namespace
}  // namespace korvat
