// The screen in a browser: nothing is drawn, and the line count goes to the page as
// progress, at most every kCountIntervalMs, and once more at every stop, so that the page
// can say at which line a run stopped.
#include <emscripten.h>

#include "console.h"
#include "runtime_platform.h"

// The page's Module.onLineCount(n, stopping), where the page gave one.
EM_JS(void, cyr_line_count, (double n, int stopping), {
  if (Module["onLineCount"]) Module["onLineCount"](n, stopping != 0);
});

namespace dos {
namespace {

constexpr long long kCountIntervalMs = 100;

class PageScreen final : public Console, StopHook {
 public:
  PageScreen() { AddStopHook(*this); }

 protected:
  void DoClear() override {}
  void DoGotoXY(int, int) override {}
  void DoTextColor(int) override {}
  void DoWrite(Bytes, bool) override {}
  void DoNewLine() override {}
  void DoShowCount(int, int, long long n) override {
    count_ = n;
    if ((++calls_ & 63) != 1) return;
    long long now = MonotonicMs();
    if (now - last_report_ < kCountIntervalMs) return;
    last_report_ = now;
    cyr_line_count(static_cast<double>(n), 0);
  }

 private:
  void AtStop(bool) override { cyr_line_count(static_cast<double>(count_), 1); }

  long long count_ = 0, last_report_ = 0;
  unsigned calls_ = 0;
};

}  // namespace

Console& Screen() {
  static PageScreen& screen = *new PageScreen;
  return screen;
}

// A page has no terminal: standard output is never the screen.
bool ScreenIsStandardOutput() {
  return false;
}

}  // namespace dos
