// The stop paths shared by every platform: the report, the stop hooks, Ctrl-Break.
#include "runtime.h"

#include <signal.h>

#include <cstdio>
#include <iterator>
#include <string>

#include "runtime_platform.h"

namespace dos {
namespace {

volatile sig_atomic_t breaks = 0;  // Ctrl-Breaks noticed
StopHook* hooks = nullptr;
int open_waits = 0;
void (*input_wait_hook)() = nullptr;
std::string_view program_name = "cyr";
bool report_on_error_stream = false;
std::string stop_note;
void (*stop_exit)(int code) = nullptr;

// What failed, by operation, in the order of Op.
constexpr std::string_view kFailed[] = {
    "cannot open", "cannot create", "cannot read", "cannot read", "cannot write", "cannot close",
};
static_assert(std::size(kFailed) == static_cast<unsigned>(Op::kClose) >> 4);
static_assert(static_cast<unsigned>(Op::kWrite) >> 4 == 5);

std::string_view Failed(Op op) {
  return kFailed[(static_cast<unsigned>(op) >> 4) - 1];
}

// The file a line names: the name quoted as given, or the standard stream it reads or
// writes.
std::string FileWords(Op op, std::string_view file) {
  if (!file.empty()) return std::string(1, '\'').append(file).append(1, '\'');
  return op == Op::kOpen || op == Op::kRead || op == Op::kEndTest ? "standard input"
                                                                  : "standard output";
}

void RunStopHooks(bool breaking) {
  // A hook that fails must not bring us back here.
  StopHook* h = hooks;
  hooks = nullptr;
  for (; h; h = h->next_hook) h->AtStop(breaking);
}

void WriteStopNote() {
  if (stop_note.empty()) return;
  const std::string line = std::string(program_name) + ": " + stop_note + kErrorLineEnd;
  WriteStandard(Stream::kError, line.data(), line.size());
}

[[noreturn]] void Exit(int code) {
  if (stop_exit) stop_exit(code);
  ExitNow(code);
}

// The stop of a run-time error: the stop hooks first, so that the lines come below the
// screen and after the output's complete blocks.
[[noreturn]] void Stop(int code, Op op, std::string_view error_line) {
  RunStopHooks(false);
  WriteStandard(Stream::kError, error_line.data(), error_line.size());
  WriteStopNote();
  char line[64];
  int n = std::snprintf(line, sizeof line, "Runtime error %03d at 0000:%04X.\r\n", code & 0xFF,
                        static_cast<unsigned>(op));
  WriteStandard(report_on_error_stream ? Stream::kError : Stream::kOutput, line,
                static_cast<std::size_t>(n));
  Exit(code & 0xFF);
}

}  // namespace

void NoteBreak() {
  if (breaks < 1000) breaks = breaks + 1;
}

void RunError(int code, Op op) {
  Stop(code, op, {});
}

void FileError(Op op, std::string_view file, int code, std::string_view reason) {
  std::string line(program_name);
  line.append(": ").append(Failed(op)).append(" ").append(FileWords(op, file));
  line.append(": ").append(reason).append(kErrorLineEnd);
  Stop(code, op, line);
}

void FileError(Op op, std::string_view file, int os_error) {
  std::string name(file);
  int code = DosError(os_error, op, name.empty() ? nullptr : name.c_str());
  std::string reason = SystemReason(os_error);
  if (os_error == kDiskFull) reason = std::string("disk full (").append(reason).append(")");
  FileError(op, file, code, reason);
}

void EndWithReport(int code, std::string_view text) {
  RunStopHooks(false);
  std::string lines;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '\n' && (at == 0 || text[at - 1] != '\r')) {
      lines += kErrorLineEnd;
    } else {
      lines += text[at];
    }
  }
  WriteStandard(Stream::kError, lines.data(), lines.size());
  Exit(code);
}

void SetProgramName(std::string_view name) {
  program_name = name;
}

void SetStopNote(std::string_view note) {
  stop_note = note;
}

void SetStopExit(void (*exit)(int code)) {
  stop_exit = exit;
}

void ReportOnStandardError(bool on) {
  report_on_error_stream = on;
}

void Break() {
  RunStopHooks(true);
  WriteStopNote();
  Exit(255);
}

void SetInputWaitHook(void (*hook)()) {
  input_wait_hook = hook;
}

void BeforeInputWait() {
  if (input_wait_hook) input_wait_hook();
}

int UnknownError(Op op) {
  switch (op) {
    case Op::kRead:
    case Op::kEndTest:
      return 100;  // disk read error
    case Op::kWrite:
    case Op::kClose:
      return 101;  // disk write error
    default:
      return 5;
  }
}

int FaultError(Op op) {
  return op == Op::kWrite || op == Op::kClose ? 160 : 161;
}

bool BreakPending() {
  return breaks != 0;
}

Wait::Wait(Mode mode)
    : mode_(mode), breaks_(breaks), moved_ms_(mode == kStopping ? MonotonicMs() : 0) {
  if (open_waits++ == 0) CutWaitsShort(true);
}

Wait::~Wait() {
  if (--open_waits == 0) CutWaitsShort(false);
}

bool Wait::GiveUp() {
  if (mode_ == kRunning) return BreakPending();
  return breaks != breaks_ || MonotonicMs() - moved_ms_ >= kStopPatienceMs;
}

void Wait::Moved() {
  moved_ms_ = MonotonicMs();
}

void AddStopHook(StopHook& hook) {
  hook.next_hook = hooks;
  hooks = &hook;
}

void RemoveStopHook(StopHook& hook) {
  for (StopHook** p = &hooks; *p; p = &(*p)->next_hook) {
    if (*p == &hook) {
      *p = hook.next_hook;
      return;
    }
  }
}

}  // namespace dos
