// What a filter answers before it starts a run: its usage, its summary and its version,
// and a refusal to wait silently on a terminal.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "command_line.h"

namespace dos {

struct ProgramHelp {
  std::string_view program;  // "cyrout"
  std::string_view version;  // "1.0.0"
  std::string_view usage;    // "usage: cyrout file ..."
  std::string_view summary;  // the manual page's first paragraph, one line
};

// Parameter 1 "--help" or "-h" prints the usage and the summary to standard output,
// "--version" the name and the version; either gives exit code 0, unless a file of that name
// exists, which is then the input as always. An empty parameter 1 while standard input is a
// terminal would wait there in silence, and a Ctrl-C would leave an empty output behind:
// the usage goes to standard error instead, with exit code 2. Gives the exit code when the
// program must end here, before it shows its screen or touches a file, and nothing when the
// run goes on.
std::optional<int> AnswerBeforeRun(const CommandLine& args, const ProgramHelp& help);

// The summary in lines of at most width characters (UTF-8 counts by letter), each ended by
// a line feed; a word longer than a line stands alone.
std::string WrapText(std::string_view text, std::size_t width);

// The platform side.
bool StandardInputIsTerminal();
bool NameExists(std::string_view name);

}  // namespace dos
