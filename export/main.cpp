// cyrout: turns a TCI-LaTeX file saved by SW into output.tex for DOS LaTeX, its Cyrillic
// letters in CP866, SW's markup removed or rewritten, its lines joined and re-wrapped.
//
//   cyrout [-q] [--utf8] [-o output] file [style | ?] [y]
//   cyrout [-q] [--utf8] --book folder master [style | ?] [y]
//   cyrout [-q] --to html|docx|md [-o output | --book folder] file [style | ?] [y]
#include <optional>
#include <string>

#include "book.h"
#include "book_files.h"
#include "command_line.h"
#include "console.h"
#include "disk_file.h"
#include "exporter.h"
#include "help_text.h"
#include "options.h"
#include "runtime.h"
#include "text_file.h"
#include "to_pandoc.h"
#include "usage.h"

namespace {

constexpr std::string_view kDefaultOutput = "output.tex";
constexpr dos::ProgramHelp kHelp{help::kProgram, help::kVersion,   help::kUsage,
                                 help::kSummary, help::kArguments, help::kOptions};

// Static: the file buffers are large, and they live for the whole run anyway.
dos::DiskFile input, output;

// A parameter as a shell takes it back: quoted where it is empty or holds what a shell
// would read otherwise.
std::string ShellWord(std::string_view word) {
  if (!word.empty() && word.find_first_of(" \t\n'\"\\$`*?[]{}()<>|&;#~!") == word.npos)
    return std::string(word);
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Parameter 2 is a style only where it is "?" or begins with a bracket or a brace: a bare
// word would follow "\documentstyle" as it stands and give a preamble that cannot typeset,
// and a lone "y" is the option letter one place too early. Gives the line that says so,
// with the command that was probably meant: the options as given, the file, and the
// parameters put right.
std::optional<std::string> StyleProblem(const dos::CommandLine& args,
                                        const dos::CommandLine& params) {
  std::string_view style = params.Param(2), keep = params.Param(3);
  if (style.empty() || style == "?" || style.front() == '[' || style.front() == '{')
    return std::nullopt;
  std::string meant(help::kProgram);
  for (int n = 1; n <= args.Count() - params.Count(); ++n) meant += " " + ShellWord(args.Param(n));
  meant += " " + ShellWord(params.Param(1));
  meant += style == "y" ? " ? y" : " {" + std::string(style) + "}";
  if (style != "y" && !keep.empty()) meant += " " + ShellWord(keep);
  return "style '" + std::string(style) +
         "' must be ? or begin with [ or {; did you mean: " + meant;
}

}  // namespace

int main(int argc, char** argv) {
  dos::InstallBreakHandler();
  dos::SetProgramName(help::kProgram);
  // Before the screen: these answers leave the terminal as it is.
  const dos::CommandLine command_line(argc, argv);
  dos::StartUp start = dos::AnswerBeforeRun(command_line, kHelp);
  if (start.exit_code) return *start.exit_code;
  const dos::CommandLine& args = start.params;
  if (auto problem = StyleProblem(command_line, args)) return dos::UsageError(kHelp, *problem);
  // Without a style the preamble stays: "\documentstyle" alone could not typeset.
  std::string_view style = args.Param(2).empty() ? "?" : args.Param(2);
  const cyrout::PandocFormat* to = nullptr;
  if (start.options.to) {
    to = cyrout::FindPandocFormat(*start.options.to);
    if (!to)
      return dos::UsageError(
          kHelp, "--to takes html, docx or md, not '" + std::string(*start.options.to) + "'");
  }
  if (start.options.book) {
    if (start.options.output)
      return dos::UsageError(kHelp, "--book writes its files into its folder: no -o with it");
    dos::Console& screen = dos::RunScreen(start.options.quiet, false);
    static dos::BookFiles files;
    const cyrout::BookParams book{*start.options.book,
                                  args.Param(1),
                                  style,
                                  args.Param(3),
                                  start.options.utf8,
                                  dos::InputReading(start.options),
                                  cyrout::FindSupportFolder(files)};
    if (to) return cyrout::RunPandocBook(screen, files, book, *to);
    return cyrout::RunBook(screen, files, book);
  }
  if (to) {
    const std::string derived = cyrout::PandocOutputName(args.Param(1), *to);
    return cyrout::RunPandoc({to, args.Param(1), start.options.output.value_or(derived), style,
                              args.Param(3), dos::InputReading(start.options),
                              start.options.quiet});
  }
  std::string_view out_name = start.options.output.value_or(kDefaultOutput);
  bool to_standard_output = out_name == dos::kStandardOutputName;
  dos::ReportOnStandardError(to_standard_output);

  dos::Console& screen = dos::RunScreen(start.options.quiet, to_standard_output);
  cyrout::ShowTitle(screen);
  input.OpenRead(args.Param(1));
  output.Create(to_standard_output ? std::string_view() : out_name, &input);
  static dos::TextReader in(input);
  static dos::TextWriter out(output);

  static cyrout::Exporter exporter(screen, in, out);
  exporter.Run({args.Param(1), style, args.Param(3), out_name, start.options.utf8,
                dos::InputReading(start.options)});
  in.Close();
  out.Close();
  return 0;
}
