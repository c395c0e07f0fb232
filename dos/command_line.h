// Numbered command-line parameters: parameter n is the nth argument as the shell hands it
// over, in UTF-8 (the reading file names are held in, see file_names.h), and an absent
// parameter reads as empty text.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

namespace dos {

class CommandLine {
 public:
  CommandLine() = default;
  // argv[1] to argv[argc - 1]; they live as long as the program does.
  CommandLine(int argc, char** argv) {
    for (int n = 1; n < argc; ++n) args_.emplace_back(argv[n] ? argv[n] : "");
  }
  explicit CommandLine(std::vector<std::string_view> args) : args_(std::move(args)) {}

  std::string_view Param(int n) const {
    return n >= 1 && n <= Count() ? args_[static_cast<std::size_t>(n - 1)] : std::string_view();
  }
  // The number of parameters.
  int Count() const { return static_cast<int>(args_.size()); }
  const std::vector<std::string_view>& All() const { return args_; }

 private:
  std::vector<std::string_view> args_;
};

// The program's own parameters. POSIX hands main its bytes as they are; on Windows main's
// are in the ANSI code page, which cannot spell every name, so they are taken anew from the
// wide command line.
#if defined(_WIN32)
CommandLine ProgramCommandLine(int argc, char** argv);
#else
inline CommandLine ProgramCommandLine(int argc, char** argv) {
  return CommandLine(argc, argv);
}
#endif

}  // namespace dos
