// cyrin: copies a CP866 DOS text into a file that SW opens with its Cyrillic letters intact.
// The output is named after the input: at most six characters of its name before the
// first '.', then "sw", then the rest from that '.' on; -o names it otherwise.
//
//   cyrin [-q] [-o output] [file...]
#include <memory>

#include "clock.h"
#include "command_line.h"
#include "console.h"
#include "disk_file.h"
#include "driver.h"
#include "help_text.h"
#include "options.h"
#include "parameters.h"
#include "runtime.h"
#include "text_file.h"
#include "usage.h"

namespace {

constexpr dos::ProgramHelp kHelp{dos::Program::kCyrin, cyrin::CheckParameters, help::kProgram,
                                 help::kVersion,       help::kUsage,           help::kSummary,
                                 help::kArguments,     help::kOptions};

class DiskFiles final : public cyrin::FileOpener {
 public:
  dos::TextReader& OpenInput(std::string_view name) override {
    in_.OpenRead(name);
    return reader_;
  }
  // Refuses a name that leads to the input itself, whatever the spelling or the link, and
  // writes beside an old output until the run is complete.
  dos::TextWriter& CreateOutput(std::string_view name) override {
    out_.Replace(name == dos::kStandardOutputName ? std::string_view() : name, &in_);
    return writer_;
  }

 private:
  dos::DiskFile in_, out_;
  dos::TextReader reader_{in_};
  dos::TextWriter writer_{out_};
};

}  // namespace

int main(int argc, char** argv) {
  dos::InstallBreakHandler();
  dos::SetProgramName(help::kProgram);
  // Before the screen: these answers leave the terminal as it is.
  dos::StartUp start = dos::AnswerBeforeRun(dos::ProgramCommandLine(argc, argv), kHelp);
  if (start.exit_code) return *start.exit_code;
  std::string_view out_name = start.options.output.value_or(std::string_view());
  bool to_standard_output = out_name == dos::kStandardOutputName;
  dos::ReportOnStandardError(to_standard_output);
  dos::DateTime now = dos::Now();
  dos::Console& screen = dos::RunScreen(start.options.quiet, to_standard_output);
  // The files in turn, each a run of its own; a stop ends them all, leaving the copies
  // made before it.
  const int files = start.params.Count() > 0 ? start.params.Count() : 1;
  for (int n = 1; n <= files; ++n) {
    auto disk = std::make_unique<DiskFiles>();  // on the heap: the file buffers are large
    cyrin::RunImport(screen, now, start.params.Param(n), *disk, out_name,
                     dos::InputReading(start.options));
  }
  return 0;
}
