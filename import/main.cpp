// cyrin: copies a CP866 DOS text into a file that SW opens with its Cyrillic letters intact.
// The output is named after the input: at most six characters of its name before the
// first '.', then "sw", then the rest from that '.' on.
#include "clock.h"
#include "command_line.h"
#include "console.h"
#include "disk_file.h"
#include "driver.h"
#include "help_text.h"
#include "runtime.h"
#include "text_file.h"
#include "usage.h"

namespace {

class DiskFiles final : public cyrin::FileOpener {
 public:
  dos::TextReader& OpenInput(std::string_view name) override {
    in_.OpenRead(name);
    return reader_;
  }
  // Refuses a name that leads to the input itself, whatever the spelling or the link.
  dos::TextWriter& CreateOutput(std::string_view name) override {
    out_.Create(name, &in_);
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
  dos::CommandLine args(argc, argv);
  // Before the screen: these answers leave the terminal as it is.
  if (auto code = dos::AnswerBeforeRun(
          args, {help::kProgram, help::kVersion, help::kUsage, help::kSummary}))
    return *code;
  dos::DateTime now = dos::Now();
  static DiskFiles files;  // static: the file buffers are too large for the stack
  cyrin::RunImport(dos::Screen(), now, args.Param(1), files);
  return 0;
}
