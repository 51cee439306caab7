// The built korvat for the whole-program tests: its path, launcher, texts.
#include "tests/program_kit/korvat_program.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace korvat::program_kit {
namespace {

// The words of `text`, split at blanks and tabs.
std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  size_t at = 0;
  while (at < text.size()) {
    size_t start = text.find_first_not_of(" \t", at);
    // Only blanks are left; going on would make substr throw at npos.
    if (start == std::string_view::npos) break;
    size_t end = text.find_first_of(" \t", start);
    if (end == std::string_view::npos) end = text.size();
    words.emplace_back(text.substr(start, end - start));
    at = end;
  }
  return words;
}

// The full path of the command `name`: as given when it holds a slash
// (made absolute, as runs start in directories of their own), else the
// first executable of that name in PATH.
std::string CommandPath(const std::string& name) {
  if (name.find('/') != std::string::npos) {
    return std::filesystem::absolute(name).string();
  }
  const char* path = std::getenv("PATH");
  std::string_view folders = path == nullptr ? "" : path;
  while (!folders.empty()) {
    size_t colon = folders.find(':');
    std::string folder(folders.substr(0, colon));
    // "/a:/b" yields "/a" and leaves "/b"; with no colon left, the rest becomes empty and the loop
    // ends.
    folders = colon == std::string_view::npos ? "" : folders.substr(colon + 1);
    // An empty entry, as in "/a::/b", stands for the current directory.
    std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) {
      return std::filesystem::absolute(candidate).string();
    }
  }
  throw std::runtime_error("KORVAT_LAUNCHER: " + name + " is not on PATH");
}

}  // namespace

std::string NativeProgramPath() { return KORVAT_PROGRAM; }

std::string ProgramPath() {
  static const std::string path = [] {
    const char* other = std::getenv("KORVAT_PROGRAM");
    // A variable set to nothing counts as unset.
    if (other == nullptr || *other == '\0') return NativeProgramPath();
    return std::filesystem::absolute(other).string();
  }();
  return path;
}

bool ProgramIsWindows() {
  const std::string path = ProgramPath();
  return path.size() > 4 && path.compare(path.size() - 4, 4, ".exe") == 0;
}

std::vector<std::string> ProgramLauncher() {
  static const std::vector<std::string> launcher = [] {
    const char* command = std::getenv("KORVAT_LAUNCHER");
    std::vector<std::string> words = Words(command == nullptr ? "" : command);
    // Only the first word is a command; the others stay as its arguments. If the lookup throws,
    // the static stays unset and the next call tries again.
    if (!words.empty()) words[0] = CommandPath(words[0]);
    return words;
  }();
  return launcher;
}

RunOptions ProgramOptions(const std::string& input,
                          const std::string& directory) {
  RunOptions options;
  // Without launcher words the second start asked for below does not happen, as RunProgram
  // requires a launcher for it.
  options.launcher = ProgramLauncher();
  // korvat writes its banner before it reads anything.
  options.start_again_if_silent = true;
  options.program = ProgramPath();
  options.directory = directory;
  options.input = input;
  return options;
}

std::string FileDialogue(const std::string& name, const std::string& answer) {
  return kBanner + kSourcePrompt + answer + "\r\n" + kFilePrompt + name +
         "\r\n";
}

std::string Report(std::string_view text, std::string_view address) {
  return "\r\n" + std::string(text) + " in module KORVAT   at address " +
         std::string(address) + "\r\n";
}

std::string Report(std::string_view text, FailurePoint where) {
  char address[16];
  // Zero padding keeps four digits a side: 0x1C4F and 0x7CA give "1C4F:07CA".
  std::snprintf(address, sizeof address, "%04X:%04X", where.segment,
                where.offset);
  return Report(text, address);
}

}  // namespace korvat::program_kit
