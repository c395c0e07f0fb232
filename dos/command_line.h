// Numbered command-line parameters: parameter n is argv[n] as the shell hands it over, in
// UTF-8 (the reading file names are held in, see file_names.h), and an absent parameter
// reads as empty text.
#pragma once

#include <string_view>

namespace dos {

class CommandLine {
 public:
  CommandLine(int argc, char** argv) : argc_(argc), argv_(argv) {}
  std::string_view Param(int n) const {
    return n >= 1 && n < argc_ && argv_[n] ? std::string_view(argv_[n]) : std::string_view();
  }
  // The number of parameters.
  int Count() const { return argc_ > 1 ? argc_ - 1 : 0; }
  // The parameters after the first n: parameter n + 1 becomes parameter 1.
  CommandLine After(int n) const {
    n = n < Count() ? n : Count();
    return CommandLine(argc_ - n, argv_ + n);
  }

 private:
  int argc_;
  char** argv_;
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
