// cyrout: turns a paper in SW's LaTeX into output.tex for DOS LaTeX, its Cyrillic
// letters in CP866, SW's markup removed or rewritten, its lines joined and re-wrapped.
//
//   cyrout [-q] [--utf8] [--from-utf8 | --from-8bit] [-o output] file [style | '?'] [y]
//   cyrout [-q] [--utf8] --book folder master [style | '?'] [y]
//   cyrout [-q] --to html|docx|md [-o output | --book folder] file [style | '?'] [y]
#include <string>

#include "book.h"
#include "book_files.h"
#include "command_line.h"
#include "console.h"
#include "disk_file.h"
#include "exporter.h"
#include "help_text.h"
#include "options.h"
#include "parameters.h"
#include "runtime.h"
#include "text_file.h"
#include "to_pandoc.h"
#include "usage.h"

namespace {

constexpr std::string_view kDefaultOutput = "output.tex";
constexpr dos::ProgramHelp kHelp{
    dos::Program::kCyrout, cyrout::CheckParameters, help::kProgram,   help::kVersion,
    help::kUsage,          help::kSummary,          help::kArguments, help::kOptions};

// Static: the file buffers are large, and they live for the whole run anyway.
dos::DiskFile input, output;

}  // namespace

int main(int argc, char** argv) {
  dos::InstallBreakHandler();
  dos::SetProgramName(help::kProgram);
  // Before the screen: these answers leave the terminal as it is.
  dos::StartUp start = dos::AnswerBeforeRun(dos::ProgramCommandLine(argc, argv), kHelp);
  if (start.exit_code) return *start.exit_code;
  const dos::CommandLine& args = start.params;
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
    const cyrout::Params master{.input = args.Param(1),
                                .style = style,
                                .keep = args.Param(3),
                                .utf8 = start.options.utf8,
                                .reading = dos::InputReading(start.options)};
    const cyrout::BookParams book{.folder = *start.options.book,
                                  .master = master,
                                  .support = cyrout::FindSupportFolder(files)};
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
  static dos::TextReader in(input);
  static dos::TextWriter out(output);
  // The output after the look, written beside the old one until the run is complete.
  struct : cyrout::OutputStart {
    void Create() override { output.Replace(name, &input); }
    std::string_view name;
  } output_start;
  output_start.name = to_standard_output ? std::string_view() : out_name;

  static cyrout::Exporter exporter(screen, in, out);
  exporter.Run({args.Param(1), style, args.Param(3), out_name, start.options.utf8,
                dos::InputReading(start.options), nullptr, &output_start});
  in.Close();
  out.Close();
  return 0;
}
