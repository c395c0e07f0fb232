// The screen on the controlling terminal of a POSIX system, drawn with ANSI sequences.
#include <errno.h>
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <string.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "console.h"
#include "cp866.h"

namespace dos {
namespace {

// ANSI foreground colours of the 16-colour palette; DOS numbers blue 1 and red 4, ANSI
// the other way round.
constexpr int kAnsiColor[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};

// Redraws of the line count at most this often; the final count is always drawn.
constexpr long kCountIntervalNs = 50'000'000;

long long MonotonicNs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
  return ts.tv_sec * 1'000'000'000LL + ts.tv_nsec;
}

class TerminalScreen final : public Console, StopHook {
 public:
  TerminalScreen() {
    fd_ = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) return;
    setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    utf8_ = codeset && strcmp(codeset, "UTF-8") == 0;
    // We echo "^C" ourselves when Ctrl-Break ends the run; the terminal must not as well.
    if (tcgetattr(fd_, &saved_) == 0) {
      termios t = saved_;
      t.c_lflag &= ~static_cast<tcflag_t>(ECHOCTL);
      restore_ = tcsetattr(fd_, TCSANOW, &t) == 0;
    }
    AddStopHook(*this);
    std::atexit([] { static_cast<TerminalScreen&>(Screen()).Leave(false, Wait::kRunning); });
    SetInputWaitHook([] { static_cast<TerminalScreen&>(Screen()).DrawHeldBack(); });
  }

 protected:
  void DoClear() override {
    Emit("\x1b[H\x1b[2J");
    col_ = row_ = 1;
    Flush();
  }
  void DoGotoXY(int col, int row) override {
    DrawCount();
    char seq[24];
    std::snprintf(seq, sizeof seq, "\x1b[%d;%dH", row, col);
    Emit(seq);
    col_ = col, row_ = row;
    Flush();
  }
  void DoTextColor(int color) override {
    char seq[16];
    std::snprintf(seq, sizeof seq, "\x1b[%dm", kAnsiColor[color]);
    Emit(seq);
    Flush();
  }
  void DoWrite(Bytes text, bool cp866) override {
    DrawCount();
    for (Byte b : text) {
      if (cp866 && utf8_) {
        Utf8Char u = Cp866ToUtf8(b);
        out_.append(u.bytes, u.size);
      } else {
        out_.push_back(static_cast<char>(b));
      }
    }
    Advance(text.size());
    Flush();
  }
  void DoNewLine() override {
    DrawCount();
    Emit("\r\n");
    col_ = 1, row_ = row_ < kScreenRows ? row_ + 1 : row_;
    Flush();
  }
  void DoShowCount(int col, int row, long long n) override {
    if (fd_ < 0) return;
    pending_ = true;
    count_col_ = col, count_row_ = row, count_ = n;
    if ((++calls_ & 63) != 1) return;
    long long now = MonotonicNs();
    if (now - last_draw_ < kCountIntervalNs) return;
    last_draw_ = now;
    DrawCount();
    Flush();
  }

 private:
  void DrawHeldBack() {
    if (!pending_) return;
    last_draw_ = MonotonicNs();
    DrawCount();
    Flush();
  }
  void AtStop(bool breaking) override { Leave(breaking, Wait::kStopping); }
  // The last drawing: at a stop it gives up a stopped terminal; at the end of a complete
  // run it is screen output like any other, which a break ends, and the stop that follows
  // leaves the terminal as a stop does.
  void Leave(bool breaking, Wait::Mode mode) {
    if (fd_ < 0 || done_) return;
    DrawCount();
    // Leave the shell's prompt below what we wrote, in the terminal's own colours.
    if (breaking) {
      Emit("^C\r\n");
    } else {
      char seq[24];
      std::snprintf(seq, sizeof seq, "\x1b[%d;1H",
                    max_row_ < kScreenRows ? max_row_ + 1 : kScreenRows);
      Emit(seq);
    }
    Emit("\x1b[0m");
    Flush(mode);
    done_ = true;
    if (restore_) tcsetattr(fd_, TCSANOW, &saved_);  // also after the terminal was given up
  }

  void DrawCount() {
    if (!pending_) return;
    pending_ = false;
    char seq[48];
    std::snprintf(seq, sizeof seq, "\x1b[%d;%dH%lld", count_row_, count_col_, count_);
    Emit(seq);
    col_ = count_col_, row_ = count_row_;
    Advance(static_cast<std::size_t>(std::snprintf(nullptr, 0, "%lld", count_)));
  }
  void Advance(std::size_t n) {
    if (row_ > max_row_) max_row_ = row_;
    std::size_t pos = static_cast<std::size_t>(col_ - 1) + n;
    row_ = std::min<int>(kScreenRows, row_ + static_cast<int>(pos / kScreenColumns));
    col_ = static_cast<int>(pos % kScreenColumns) + 1;
    if (row_ > max_row_ && col_ > 1) max_row_ = row_;
  }
  void Emit(const char* s) {
    if (fd_ >= 0) out_.append(s);
  }
  // A terminal stopped by Ctrl-S waits; while the program runs, Ctrl-Break ends that wait
  // and is taken at once.
  void Flush(Wait::Mode mode = Wait::kRunning) {
    if (out_.empty() || fd_ < 0) {
      out_.clear();
      return;
    }
    Wait wait(mode);
    const char* p = out_.data();
    std::size_t n = out_.size();
    while (n && !wait.GiveUp()) {
      ssize_t w = ::write(fd_, p, n);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) break;  // a terminal that has gone away shows nothing more
      wait.Moved();
      p += w;
      n -= static_cast<std::size_t>(w);
    }
    out_.clear();
    if (mode == Wait::kRunning) PollBreak();
  }

  int fd_ = -1;
  bool utf8_ = false, restore_ = false, done_ = false, pending_ = false;
  termios saved_{};
  std::string out_;
  int col_ = 1, row_ = 1, max_row_ = 0;
  int count_col_ = 0, count_row_ = 0;
  long long count_ = 0, last_draw_ = 0;
  unsigned calls_ = 0;
};

}  // namespace

Console& Screen() {
  // Never destroyed: the exit handler still needs it after static destructors have run.
  static TerminalScreen& screen = *new TerminalScreen;
  return screen;
}

}  // namespace dos
