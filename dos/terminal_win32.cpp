// The screen on the Windows console, drawn through the console calls: the program's CP866
// texts go out as UTF-16, so they show as Russian letters whatever the console's code page.
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "console.h"
#include "cp866.h"
#include "file_names.h"

namespace dos {
namespace {

// Redraws of the line count at most this often; the final count is always drawn.
constexpr ULONGLONG kCountIntervalMs = 50;

// The code point of a CP866 byte, as the other platforms show it.
wchar_t WideCp866(Byte b) {
  Utf8Form u = Cp866ToUtf8(b);
  if (u.size == 1) return static_cast<unsigned char>(u.bytes[0]);
  return static_cast<wchar_t>(((u.bytes[0] & 0x1F) << 6) | (u.bytes[1] & 0x3F));
}

// A character takes one column, a pair of surrogates too.
std::size_t Characters(std::wstring_view text) {
  std::size_t n = text.size();
  for (std::size_t i = 0; i + 1 < text.size(); ++i)
    if (IS_HIGH_SURROGATE(text[i]) && IS_LOW_SURROGATE(text[i + 1])) --n, ++i;
  return n;
}

// The console's foreground bits (blue 1, green 2, red 4, bright 8) are the 16-colour
// palette's numbers, so a colour is its own attribute.
constexpr WORD kForeground = 0x0F;

class ConsoleScreen final : public Console, StopHook {
 public:
  ConsoleScreen() {
    // The console itself, not standard output, which may be redirected.
    out_ = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (out_ == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(out_, &info)) {
      if (out_ != INVALID_HANDLE_VALUE) CloseHandle(out_);
      out_ = INVALID_HANDLE_VALUE;
      return;
    }
    saved_ = attr_ = info.wAttributes;
    buffer_ = info.dwSize;
    // The screen is the console's visible window, 25 rows of it at least where the buffer
    // holds them.
    left_ = info.srWindow.Left;
    top_ = info.srWindow.Top;
    rows_ = std::max<int>(kScreenRows, info.srWindow.Bottom - info.srWindow.Top + 1);
    if (top_ + rows_ > buffer_.Y) top_ = static_cast<SHORT>(std::max(0, buffer_.Y - rows_));
    rows_ = std::min<int>(rows_, buffer_.Y - top_);
    AddStopHook(*this);
    std::atexit([] { static_cast<ConsoleScreen&>(Screen()).AtStop(false); });
    SetInputWaitHook([] { static_cast<ConsoleScreen&>(Screen()).DrawHeldBack(); });
  }

 protected:
  void DoClear() override {
    if (!Shown()) return;
    DWORD done;
    for (int r = 0; r < rows_; ++r) {
      COORD at{0, static_cast<SHORT>(top_ + r)};
      FillConsoleOutputCharacterW(out_, L' ', static_cast<DWORD>(buffer_.X), at, &done);
      FillConsoleOutputAttribute(out_, attr_, static_cast<DWORD>(buffer_.X), at, &done);
    }
    Place(1, 1);
  }
  void DoGotoXY(int col, int row) override {
    DrawCount();
    Place(col, row);
  }
  void DoTextColor(int color) override {
    attr_ = static_cast<WORD>((attr_ & ~kForeground) | color);
    if (Shown()) SetConsoleTextAttribute(out_, attr_);
  }
  void DoWrite(Bytes text, bool cp866) override {
    DrawCount();
    if (!Shown() || text.empty()) return;
    std::wstring wide;
    if (cp866) {
      for (Byte b : text) wide.push_back(WideCp866(b));
    } else {
      // What the user typed, a name in the one reading (file_names.h).
      wide = WideName(AsChars(text));
    }
    Emit(wide);
    Advance(Characters(wide));
  }
  void DoNewLine() override {
    DrawCount();
    Emit(L"\r\n");
    col_ = 1, row_ = row_ < kScreenRows ? row_ + 1 : row_;
  }
  void DoShowCount(int col, int row, long long n) override {
    if (!Shown()) return;
    pending_ = true;
    count_col_ = col, count_row_ = row, count_ = n;
    if (!pace_.Due(n)) return;
    ULONGLONG now = GetTickCount64();
    if (now - last_draw_ < kCountIntervalMs) return;
    last_draw_ = now;
    DrawCount();
  }

 private:
  void DrawHeldBack() {
    if (!pending_) return;
    last_draw_ = GetTickCount64();
    DrawCount();
  }
  void AtStop(bool breaking) override {
    if (!Shown() || done_) return;
    done_ = true;
    DrawCount();
    // Leave the prompt below what we wrote, in the console's own colours.
    if (breaking) {
      Emit(L"^C\r\n");
    } else {
      Place(1, max_row_ < kScreenRows ? max_row_ + 1 : kScreenRows);
    }
    SetConsoleTextAttribute(out_, saved_);
  }

  bool Shown() const { return out_ != INVALID_HANDLE_VALUE; }
  // A place outside the console's buffer is left alone.
  void Place(int col, int row) {
    col_ = col, row_ = row;
    if (!Shown()) return;
    COORD at{static_cast<SHORT>(left_ + col - 1), static_cast<SHORT>(top_ + row - 1)};
    if (at.X < buffer_.X && at.Y < buffer_.Y) SetConsoleCursorPosition(out_, at);
  }
  void DrawCount() {
    if (!pending_) return;
    pending_ = false;
    Place(count_col_, count_row_);
    std::wstring digits = std::to_wstring(count_);
    Emit(digits);
    Advance(digits.size());
  }
  void Advance(std::size_t n) {
    if (row_ > max_row_) max_row_ = row_;
    std::size_t pos = static_cast<std::size_t>(col_ - 1) + n;
    row_ = std::min<int>(kScreenRows, row_ + static_cast<int>(pos / kScreenColumns));
    col_ = static_cast<int>(pos % kScreenColumns) + 1;
    if (row_ > max_row_ && col_ > 1) max_row_ = row_;
  }
  void Emit(const std::wstring& text) {
    if (!Shown()) return;
    const wchar_t* p = text.data();
    DWORD n = static_cast<DWORD>(text.size());
    while (n) {
      DWORD w = 0;
      if (!WriteConsoleW(out_, p, n, &w, nullptr) || w == 0) break;  // the console is gone
      p += w;
      n -= w;
    }
  }

  HANDLE out_ = INVALID_HANDLE_VALUE;
  WORD saved_ = 0, attr_ = 0;
  COORD buffer_{};
  SHORT left_ = 0, top_ = 0;
  int rows_ = kScreenRows;
  bool done_ = false, pending_ = false;
  int col_ = 1, row_ = 1, max_row_ = 0;
  int count_col_ = 0, count_row_ = 0;
  long long count_ = 0;
  ULONGLONG last_draw_ = 0;
  CountPace pace_;
};

}  // namespace

Console& Screen() {
  // Never destroyed: the exit handler still needs it after static destructors have run.
  static ConsoleScreen& screen = *new ConsoleScreen;
  return screen;
}

// The screen is the console: standard output that is a console is the screen.
bool ScreenIsStandardOutput() {
  DWORD mode;
  return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

}  // namespace dos
