// The stop paths shared by every platform: the report, the stop hooks, Ctrl-Break.
#include "runtime.h"

#include <signal.h>

#include <cstdio>

#include "runtime_platform.h"

namespace dos {
namespace {

volatile sig_atomic_t breaks = 0;  // Ctrl-Breaks noticed
StopHook* hooks = nullptr;
int open_waits = 0;
void (*input_wait_hook)() = nullptr;

void RunStopHooks(bool breaking) {
  // A hook that fails must not bring us back here.
  StopHook* h = hooks;
  hooks = nullptr;
  for (; h; h = h->next_hook) h->AtStop(breaking);
}

}  // namespace

void NoteBreak() {
  if (breaks < 1000) breaks = breaks + 1;
}

void RunError(int code, Op op) {
  RunStopHooks(false);
  char line[64];
  int n = std::snprintf(line, sizeof line, "Runtime error %03d at 0000:%04X.\r\n", code & 0xFF,
                        static_cast<unsigned>(op));
  WriteStandardOutput(line, static_cast<std::size_t>(n));
  ExitNow(code & 0xFF);
}

void Break() {
  RunStopHooks(true);
  ExitNow(255);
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
