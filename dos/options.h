// The options that both filters take before the file, one row each in the table of
// options.cpp, and the parameters that follow them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "command_line.h"

namespace dos {

struct Options {
  bool help = false;                       // --help, -h: the usage and what the arguments mean
  bool version = false;                    // --version
  bool quiet = false;                      // -q: no screen at all
  bool from_utf8 = false;                  // --from-utf8: read the input as UTF-8
  bool from_8bit = false;                  // --from-8bit: read it in the program's code page
  bool utf8 = false;                       // --utf8: cyrout writes UTF-8
  std::optional<std::string_view> output;  // -o FILE, in place of the usual output; "-" is
                                           // the standard output
  std::optional<std::string_view> book;    // --book DIR: the file and all it pulls in, into
                                           // DIR (cyrout)
  std::optional<std::string_view> to;      // --to FORMAT: the converted text read by pandoc
                                           // into FORMAT (cyrout)
};

struct ParsedCommandLine {
  Options options;
  CommandLine params;  // parameter 1 is the file
  std::string error;   // what makes the command line unusable, such as "-o needs a file
                       // name"; empty when nothing does
};

// Takes options from the front of args while the next argument names one and no file of
// that name exists (./-q is the way to name such a file): an option is never taken for a
// file, nor a file for an option. The first other argument is parameter 1.
ParsedCommandLine ParseCommandLine(const CommandLine& args);

// How the input's bytes are read: as the program's own 8-bit code page (CP866 for cyrin,
// SW's CP1251 for cyrout), as UTF-8, or as the input itself shows (see ReadsAsUtf8 in
// input_reading.h).
enum class Reading { kGuess, kUtf8, kEightBit };
Reading InputReading(const Options& options);

// The platform side: true when a file, a directory or a link of that name exists.
bool NameExists(std::string_view name);

// The name of the standard output as -o takes it.
inline constexpr std::string_view kStandardOutputName = "-";

}  // namespace dos
