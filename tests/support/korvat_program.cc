/*
 * Joins the header's prompt constants with each test's own values into the exact text a run should
 * show, and fills in the options that start it.
 */
#include "tests/support/korvat_program.h"

#include <cstdio>

namespace korvat::test_support {

std::string ProgramPath() { return KORVAT_PROGRAM; }

RunOptions ProgramOptions(const std::string& input,
                          const std::string& directory) {
  RunOptions options;
  options.program = ProgramPath();
  options.directory = directory;
  options.input = input;
  return options;
}

std::string FileDialogue(const std::string& name, const std::string& answer) {
  // An empty answer leaves just the line end after the source prompt.
  return kBanner + kSourcePrompt + answer + "\r\n" + kFilePrompt + name +
         "\r\n";
}

std::string Report(std::string_view text, std::string_view address) {
  return "\r\n" + std::string(text) + " in module KORVAT   at address " +
         std::string(address) + "\r\n";
}

std::string Report(std::string_view text, FailurePoint where) {
  char address[16];
  // Zero-padded, so segment 0x1C4F with offset 0x7CA gives "1C4F:07CA", nine characters and the
  // terminator.
  std::snprintf(address, sizeof address, "%04X:%04X", where.segment,
                where.offset);
  return Report(text, address);
}

}  // namespace korvat::test_support
