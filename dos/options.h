// The options of the two filters, one row each in the table of options.cpp with the
// programs that take it, and the parameters among and after them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command_line.h"

namespace dos {

// The two filters, for the options that only one of them takes.
enum class Program : unsigned { kCyrout = 1, kCyrin = 2 };
std::string_view ProgramName(Program program);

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
  CommandLine params;  // the arguments that are no options, in their order
  std::string error;   // what makes the command line unusable, such as "-o needs a file
                       // name"; empty when nothing does
  // The options of the command most likely meant, each followed by its value: those
  // given, an unknown one put right where a real one is near. Good where meant is set,
  // which it is not after an error that nothing near puts right.
  std::vector<std::string> meant_options;
  bool meant = true;
};

// Options may stand anywhere before a "--", which ends them: every later argument is a
// parameter, so that "-- -q.tex" names a file of that name, as "./-q.tex" does. An
// argument that begins with "-" is an option ("-" alone is a parameter); one that is no
// option of program is an error, named as another program's option where it is one. A
// value is the next argument, whatever it is, or follows "=" in a long option
// ("--book=DIR").
ParsedCommandLine ParseCommandLine(const CommandLine& args, Program program);

// The option of program that an unknown one most likely means (the same name with other
// dashes or case, a code page for the 8-bit reading, a typing slip, a start of a name),
// as the table spells it; empty where none is near enough.
std::string_view NearestOption(std::string_view unknown, Program program);

// How the input's bytes are read: as the program's own 8-bit code page (CP866 for cyrin,
// SW's CP1251 for cyrout), as UTF-8, or as the input itself shows (see ReadsAsUtf8 in
// input_reading.h).
enum class Reading { kGuess, kUtf8, kEightBit };
Reading InputReading(const Options& options);

// The platform side: true when a file, a directory or a link of that name exists.
bool NameExists(std::string_view name);
// True when the two names lead to the same file: by the file where both exist, else by
// their spelling.
bool SameFile(std::string_view a, std::string_view b);

// The name of the standard output as -o takes it.
inline constexpr std::string_view kStandardOutputName = "-";

}  // namespace dos
