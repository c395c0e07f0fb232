// The screen on the controlling terminal of a POSIX system, drawn with ANSI sequences.
#include <errno.h>
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <string.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// The screen is the 80 x 25 text screen of DOS, drawn on whatever part of it the terminal
// shows: a character at a position outside the terminal is skipped, as DOS skips a position
// outside its screen, and nothing wraps onto other texts. A text that runs past column 80
// goes on in column 1 of the next row, as on DOS. With NO_COLOR set or on a dumb terminal
// the same texts stand in the same places without colours.
//
// It is drawn on the terminal's alternate screen, so that what the terminal showed before
// the run stays: at the end of the run, and before a new file's screen is cleared, the
// terminal goes back to its own screen, where the rows that hold text are written out as
// they last stood, their columns and colours kept, below what was there. The Linux console
// has no alternate screen: there the screen is cleared and drawn in place, as on DOS.
class TerminalScreen final : public Console, StopHook {
 public:
  TerminalScreen() {
    fd_ = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) return;
    setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    utf8_ = codeset && strcmp(codeset, "UTF-8") == 0;
    const char* no_color = std::getenv("NO_COLOR");
    const char* term = std::getenv("TERM");
    colour_ = !(no_color && *no_color) && !(term && strcmp(term, "dumb") == 0);
    alternate_ = !(term && strncmp(term, "linux", 5) == 0);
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
    MeasureWindow();
    if (alternate_) {
      DrawCount();
      if (in_alternate_) LeaveAlternate();  // the last file's screen stays on the terminal's
      Emit("\x1b[?1049h");
      in_alternate_ = true;
    }
    Emit("\x1b[H\x1b[2J");
    for (auto& row : cells_) row.fill(Cell{});
    col_ = row_ = 1;
    at_ = true;
    Flush();
  }
  void DoGotoXY(int col, int row) override {
    DrawCount();
    col_ = col, row_ = row;
    at_ = false;  // the terminal is moved there when something is drawn
    Flush();
  }
  void DoTextColor(int color) override {
    if (!colour_) return;
    colour_now_ = static_cast<signed char>(color);
    char seq[16];
    std::snprintf(seq, sizeof seq, "\x1b[%dm", kAnsiColor[color]);
    Emit(seq);
    Flush();
  }
  void DoWrite(Bytes text, bool cp866) override {
    DrawCount();
    for (std::size_t i = 0; i < text.size();) {
      if (cp866 && utf8_) {
        Utf8Form u = Cp866ToUtf8(text[i++]);
        Put(u.bytes, u.size);
        continue;
      }
      // A typed letter of UTF-8 takes one column, however many bytes it has.
      std::size_t n = 1;
      if (!cp866 && utf8_)
        while (i + n < text.size() && (text[i + n] & 0xC0) == 0x80) ++n;
      Put(reinterpret_cast<const char*>(text.data() + i), n);
      i += n;
    }
    Flush();
  }
  void DoWriteUtf8(Bytes utf8) override {
    if (utf8_) return DoWrite(utf8, false);
    Console::DoWriteUtf8(utf8);
  }
  void DoNewLine() override {
    DrawCount();
    col_ = 1, row_ = row_ < kScreenRows ? row_ + 1 : row_;
    at_ = false;
    Flush();
  }
  void DoShowCount(int col, int row, long long n) override {
    if (fd_ < 0) return;
    pending_ = true;
    count_col_ = col, count_row_ = row, count_ = n;
    if (!pace_.Due(n)) return;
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
    // Leave the shell's prompt below what we wrote, in the terminal's own colours. The
    // "^C" goes where the terminal's cursor is, behind what it echoed of the typing: on the
    // terminal's own screen, below the last state.
    if (in_alternate_) {
      LeaveAlternate();
      if (breaking) Emit("^C\r\n");
    } else if (breaking) {
      Emit("^C\r\n");
    } else if (max_row_ < rows_) {
      MoveTo(1, max_row_ + 1);
    } else {
      MoveTo(1, rows_);  // the bottom row holds text: one row more
      Emit("\n");
    }
    if (colour_) Emit("\x1b[0m");
    Flush(mode);
    done_ = true;
    if (restore_) tcsetattr(fd_, TCSANOW, &saved_);  // also after the terminal was given up
  }

  // Back to the terminal's own screen, where the cursor is where it was before, and the
  // rows of our screen that hold text below it, from the first such row to the last, each
  // up to its last character that the terminal has room for.
  void LeaveAlternate() {
    Emit("\x1b[?1049l");
    in_alternate_ = false;
    int first = 0, last = 0;
    for (int r = 1; r <= kScreenRows; ++r) {
      for (const Cell& c : cells_[r - 1])
        if (c.size && !(c.size == 1 && c.bytes[0] == ' ')) first = first ? first : r, last = r;
    }
    signed char shown = -1;  // -1: the terminal's own colour
    for (int r = first; first && r <= last; ++r) {
      const auto& row = cells_[r - 1];
      int end = std::min(kScreenColumns, cols_);
      while (end > 0 &&
             (!row[end - 1].size || (row[end - 1].size == 1 && row[end - 1].bytes[0] == ' ')))
        --end;
      for (int c = 0; c < end; ++c) {
        const Cell& cell = row[c];
        if (!cell.size) {
          Emit(" ");
          continue;
        }
        if (colour_ && cell.colour != shown) {
          char seq[16];
          std::snprintf(seq, sizeof seq, "\x1b[%dm",
                        cell.colour < 0 ? 39 : kAnsiColor[cell.colour]);
          Emit(seq);
          shown = cell.colour;
        }
        out_.append(cell.bytes, cell.size);
      }
      // Each row in its own colours: the next begins in the terminal's.
      if (shown >= 0) Emit("\x1b[39m");
      shown = -1;
      Emit("\r\n");
    }
  }

  void MeasureWindow() {
    winsize ws;
    if (::ioctl(fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
      cols_ = ws.ws_col, rows_ = ws.ws_row;
    } else {
      cols_ = kScreenColumns, rows_ = kScreenRows;
    }
  }
  bool Shown(int col, int row) const {
    return col <= cols_ && row <= rows_ && col <= kScreenColumns && row <= kScreenRows;
  }
  void MoveTo(int col, int row) {
    char seq[32];
    std::snprintf(seq, sizeof seq, "\x1b[%d;%dH", row, col);
    Emit(seq);
  }
  // One character at the cursor, which then moves on by one column.
  void Put(const char* bytes, std::size_t n) {
    if (row_ <= kScreenRows) {
      Cell& cell = cells_[row_ - 1][col_ - 1];
      cell.size = static_cast<unsigned char>(std::min(n, sizeof cell.bytes));
      std::memcpy(cell.bytes, bytes, cell.size);
      cell.colour = colour_now_;
    }
    if (Shown(col_, row_)) {
      if (!at_) MoveTo(col_, row_);
      if (fd_ >= 0) out_.append(bytes, n);
      if (row_ > max_row_) max_row_ = row_;
      at_ = col_ < cols_;  // at the last column the terminal waits to wrap: move it anew
    } else {
      at_ = false;
    }
    if (++col_ > kScreenColumns) {
      col_ = 1, ++row_;
      at_ = false;
    }
  }
  void DrawCount() {
    if (!pending_) return;
    pending_ = false;
    char digits[24];
    int len = std::snprintf(digits, sizeof digits, "%lld", count_);
    col_ = count_col_, row_ = count_row_;
    at_ = false;
    for (int i = 0; i < len; ++i) Put(digits + i, 1);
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

  // A character of our screen as the terminal was given it, and its DOS colour (-1 for the
  // terminal's own).
  struct Cell {
    char bytes[4] = {};
    unsigned char size = 0;  // 0: nothing was written there
    signed char colour = -1;
  };

  int fd_ = -1;
  bool utf8_ = false, colour_ = true, restore_ = false, done_ = false, pending_ = false;
  bool alternate_ = true;      // the terminal has an alternate screen
  bool in_alternate_ = false;  // and we draw on it
  signed char colour_now_ = -1;
  std::array<std::array<Cell, kScreenColumns>, kScreenRows> cells_{};
  bool at_ = false;  // the terminal's cursor stands where ours does
  termios saved_{};
  std::string out_;
  int cols_ = kScreenColumns, rows_ = kScreenRows;  // what the terminal shows
  int col_ = 1, row_ = 1, max_row_ = 0;
  int count_col_ = 0, count_row_ = 0;
  long long count_ = 0, last_draw_ = 0;
  CountPace pace_;
};

}  // namespace

Console& Screen() {
  // Never destroyed: the exit handler still needs it after static destructors have run.
  static TerminalScreen& screen = *new TerminalScreen;
  return screen;
}

// Only the controlling terminal answers tcgetsid: another terminal is not the screen's.
bool ScreenIsStandardOutput() {
  return ::isatty(STDOUT_FILENO) == 1 && ::tcgetsid(STDOUT_FILENO) != -1;
}

}  // namespace dos
