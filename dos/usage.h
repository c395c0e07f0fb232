// What a filter answers before it starts a run: its usage and help, its version, a refusal
// of a command line it cannot use, and a refusal to wait silently on a terminal.
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "command_line.h"
#include "options.h"

namespace dos {

// One entry of the help's lists: an argument or an option and what it means.
struct HelpEntry {
  std::string_view tag;   // "-o output"
  std::string_view text;  // its manual entry's first paragraph, one line
};

// A program's look at its parameters once the options are known: what makes them
// unusable, and the parameters of the command most likely meant, where one can be told.
struct ParamProblem {
  std::string problem;
  std::optional<std::vector<std::string>> meant;
};
using ParamCheck = std::optional<ParamProblem> (*)(const CommandLine& params,
                                                   const Options& options);

struct ProgramHelp {
  Program id;
  ParamCheck check;          // null where every parameter is fine
  std::string_view program;  // "cyrout"
  std::string_view version;  // "1.0.0"
  std::string_view usage;    // "usage: cyrout file ..."
  std::string_view summary;  // the manual page's first paragraph, one line
  std::span<const HelpEntry> arguments, options;
};

// The exit code of every usage: none of the run-time errors' numbers, nor Ctrl-Break's.
inline constexpr int kUsageExit = 64;

struct StartUp {
  std::optional<int> exit_code;  // the program ends here with it
  Options options;
  CommandLine params;  // parameter 1 is the file
};

// The options first (see ParseCommandLine), then the program's check of its parameters.
// --help or -h prints the usage, the summary and the lists of arguments and options to
// standard output, --version the name and the version; either gives exit code 0. A
// command line that cannot be used gives the line that says why, with the command most
// likely meant where there is one ("did you mean: ..."), and the usage on standard error,
// with exit code kUsageExit. So does an empty parameter 1 while standard input is a
// terminal: the run would wait there in silence, and a Ctrl-C would leave an empty output
// behind. exit_code is set when the program must end here, before it shows its screen or
// touches a file.
StartUp AnswerBeforeRun(const CommandLine& args, const ProgramHelp& help);

// "cyrout: problem" and the usage on standard error; gives kUsageExit.
int UsageError(const ProgramHelp& help, std::string_view problem);

// An argument as a shell takes it back: quoted where it is empty or holds what a shell
// would read otherwise ("?" included: a glob wherever a one-letter name is there).
std::string ShellWord(std::string_view word);

// The summary in lines of at most width characters (UTF-8 counts by letter), each ended by
// a line feed; a word longer than a line stands alone. Every line stands after indent
// columns, which count towards the width; the lines after the first begin with their blanks.
std::string WrapText(std::string_view text, std::size_t width, std::size_t indent = 0);

// The platform side.
bool StandardInputIsTerminal();
// Text, in UTF-8 as names are held, to stdout or stderr: a Windows console shows it in
// UTF-16, whatever its code page.
void PutText(std::FILE* stream, std::string_view text);

}  // namespace dos
