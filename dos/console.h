// The 80 x 25 text screen: clear, place the cursor, set the foreground colour, write text
// and numbers. The programs' own texts are CP866 bytes; what the user typed is shown as
// typed. Every operation first looks for a pending Ctrl-Break.
#pragma once

#include <array>
#include <string>

#include "runtime.h"
#include "short_string.h"

namespace dos {

inline constexpr int kScreenColumns = 80, kScreenRows = 25;
// The colours the filters use, from the standard 16-colour text palette.
inline constexpr int kLightGrey = 7, kLightGreen = 10, kLightCyan = 11, kLightMagenta = 13;

class Console {
 public:
  virtual ~Console() = default;

  void Clear() { PollBreak(), DoClear(); }
  // A position outside the screen is ignored.
  void GotoXY(int col, int row) {
    PollBreak();
    if (col >= 1 && col <= kScreenColumns && row >= 1 && row <= kScreenRows) DoGotoXY(col, row);
  }
  void TextColor(int color) { PollBreak(), DoTextColor(color & 15); }
  void Write(Bytes cp866) { PollBreak(), DoWrite(cp866, true); }
  void WriteTyped(Bytes raw) { PollBreak(), DoWrite(raw, false); }
  // Text in UTF-8 that came from elsewhere (a file's name), in the screen's own encoding:
  // as it is where the screen shows UTF-8, else in CP866, "?" for what CP866 lacks.
  void WriteUtf8(Bytes utf8) { PollBreak(), DoWriteUtf8(utf8); }
  void WriteNumber(long long n);
  void NewLine() { PollBreak(), DoNewLine(); }
  // A line count at col, row. A screen may draw it later, but the last count is always
  // drawn before any other output and at every end of the program.
  void ShowCount(int col, int row, long long n) { PollBreak(), DoShowCount(col, row, n); }

 protected:
  virtual void DoClear() = 0;
  virtual void DoGotoXY(int col, int row) = 0;
  virtual void DoTextColor(int color) = 0;
  virtual void DoWrite(Bytes text, bool cp866) = 0;
  virtual void DoNewLine() = 0;
  virtual void DoShowCount(int col, int row, long long n);
  virtual void DoWriteUtf8(Bytes utf8);
};

// When a screen that draws the count by the clock reads the clock: once every 64 lines,
// however many lines a count covers (a run of lines may bring a thousand at once). A count
// that goes back, as a new file's does, is looked at at once.
class CountPace {
 public:
  bool Due(long long n) {
    if (n / kLines == looked_ / kLines && n >= looked_) return false;
    looked_ = n;
    return true;
  }

 private:
  static constexpr long long kLines = 64;
  long long looked_ = -kLines;
};

// The screen of this process: the controlling terminal, or nothing when there is none.
// It restores the terminal's colours at every end of the program.
Console& Screen();
// True when the standard output is the screen's own terminal.
bool ScreenIsStandardOutput();

// A screen in memory, for tests: 80 x 25 cells of a byte and a colour, with the cursor
// wrapping at the right edge and the screen scrolling at the bottom, as on DOS.
class MemoryScreen final : public Console {
 public:
  struct Cell {
    Byte ch = ' ';
    Byte color = kLightGrey;
  };
  MemoryScreen() {
    DoClear();
    clears = 0;
  }

  // Row r (1-based) as bytes, trailing blanks removed.
  std::string Row(int r) const;
  Byte ColorAt(int col, int row) const { return cells_[row - 1][col - 1].color; }
  int cursor_col() const { return col_; }
  int cursor_row() const { return row_; }
  int clears = 0;

 protected:
  void DoClear() override;
  void DoGotoXY(int col, int row) override { col_ = col, row_ = row; }
  void DoTextColor(int color) override { color_ = static_cast<Byte>(color); }
  void DoWrite(Bytes text, bool cp866) override;
  void DoNewLine() override;

 private:
  void Scroll();
  std::array<std::array<Cell, kScreenColumns>, kScreenRows> cells_{};
  int col_ = 1, row_ = 1;
  Byte color_ = kLightGrey;
};

// A screen that shows nothing, for measuring the conversion alone and for a run
// without a screen.
class NullScreen final : public Console {
 protected:
  void DoClear() override {}
  void DoGotoXY(int, int) override {}
  void DoTextColor(int) override {}
  void DoWrite(Bytes, bool) override {}
  void DoNewLine() override {}
  void DoShowCount(int, int, long long) override {}
};

// The screen of a run: none when asked for none, and none when the output goes to the
// standard output and that is the screen's terminal, where the two would mix.
Console& RunScreen(bool quiet, bool output_to_standard_output);

}  // namespace dos
