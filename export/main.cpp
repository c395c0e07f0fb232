// cyrout: turns a TCI-LaTeX file saved by SW into output.tex for DOS LaTeX, its Cyrillic
// letters in CP866, SW's markup removed or rewritten, its lines joined and re-wrapped.
//
//   cyrout file [style | ?] [y]
#include "command_line.h"
#include "console.h"
#include "disk_file.h"
#include "exporter.h"
#include "help_text.h"
#include "runtime.h"
#include "text_file.h"
#include "usage.h"

namespace {

// Static: the file buffers are large, and they live for the whole run anyway.
dos::DiskFile input, output;

}  // namespace

int main(int argc, char** argv) {
  dos::InstallBreakHandler();
  dos::CommandLine args(argc, argv);
  // Before the screen: these answers leave the terminal as it is.
  if (auto code = dos::AnswerBeforeRun(
          args, {help::kProgram, help::kVersion, help::kUsage, help::kSummary}))
    return *code;
  dos::Console& screen = dos::Screen();
  cyrout::ShowTitle(screen);

  input.OpenRead(args.Param(1));
  output.Create("output.tex", &input);
  static dos::TextReader in(input);
  static dos::TextWriter out(output);

  static cyrout::Exporter exporter(screen, in, out);
  exporter.Run({args.Param(1), args.Param(2), args.Param(3)});
  in.Close();
  out.Close();
  return 0;
}
