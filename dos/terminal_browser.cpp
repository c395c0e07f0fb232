// The screen in a browser: the page draws it, from what the program places and writes on
// it (Module.onScreen, where the page gave one), and reads there what the run reported: the
// reading taken, the stand-ins, a book's files and what it did not follow. The line count
// goes to the page as progress instead, at most every kCountIntervalMs, and once more at
// every stop, so that the page can say at which line a run stopped.
#include <emscripten.h>

#include <string>

#include "console.h"
#include "runtime_platform.h"

// The page's Module.onLineCount(n, stopping), where the page gave one.
EM_JS(void, cyr_line_count, (double n, int stopping), {
  if (Module["onLineCount"]) Module["onLineCount"](n, stopping != 0);
});

// The page's Module.onScreen(what, ...): 'clear', 'goto' col row, 'newline', or 'write'
// with the bytes and whether they are CP866 (the programs' texts) or as typed (names); the
// events' order in the array is ScreenEvent's.
EM_JS(void, cyr_screen, (int what, int a, int b, const void* bytes, int n), {
  const on = Module["onScreen"];
  if (!on) return;
  const kind = [ "clear", "goto", "newline", "write" ][what];
  if (kind == "write") {
    on(kind, HEAPU8.slice(bytes, bytes + n), a != 0);
  } else {
    on(kind, a, b);
  }
});

enum ScreenEvent { kClearEvent, kGotoEvent, kNewLineEvent, kWriteEvent };

namespace dos {
namespace {

constexpr long long kCountIntervalMs = 100;

class PageScreen final : public Console, StopHook {
 public:
  PageScreen() { AddStopHook(*this); }

 protected:
  void DoClear() override { Event(kClearEvent, 0, 0); }
  void DoGotoXY(int col, int row) override { Event(kGotoEvent, col, row); }
  void DoTextColor(int) override {}
  void DoWrite(Bytes text, bool cp866) override {
    PlaceHeldCount();
    cyr_screen(kWriteEvent, cp866, 0, text.data(), static_cast<int>(text.size()));
  }
  // The page reads what is not CP866 as UTF-8.
  void DoWriteUtf8(Bytes utf8) override { DoWrite(utf8, false); }
  void DoNewLine() override { Event(kNewLineEvent, 0, 0); }
  // The line count, the first count a run shows, is progress; a count at another place
  // (the stand-ins) is the screen's. A count is placed on the page's screen once the run
  // shows anything else, or a count elsewhere: not for every line.
  void DoShowCount(int col, int row, long long n) override {
    if (held_ && (col != held_col_ || row != held_row_)) PlaceHeldCount();
    held_ = true, held_col_ = col, held_row_ = row, held_n_ = n;
    if (count_row_ == 0) count_col_ = col, count_row_ = row;
    if (col != count_col_ || row != count_row_) return;
    count_ = n;
    if (!pace_.Due(n)) return;
    long long now = MonotonicMs();
    if (now - last_report_ < kCountIntervalMs) return;
    last_report_ = now;
    cyr_line_count(static_cast<double>(n), 0);
  }

 private:
  void AtStop(bool) override {
    PlaceHeldCount();
    cyr_line_count(static_cast<double>(count_), 1);
  }

  void Event(ScreenEvent event, int a, int b) {
    PlaceHeldCount();
    cyr_screen(event, a, b, nullptr, 0);
  }

  void PlaceHeldCount() {
    if (!held_) return;
    held_ = false;
    const std::string digits = std::to_string(held_n_);
    cyr_screen(kGotoEvent, held_col_, held_row_, nullptr, 0);
    cyr_screen(kWriteEvent, 1, 0, digits.data(), static_cast<int>(digits.size()));
  }

  long long count_ = 0, last_report_ = 0;
  CountPace pace_;
  int count_col_ = 0, count_row_ = 0;
  bool held_ = false;
  int held_col_ = 0, held_row_ = 0;
  long long held_n_ = 0;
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
