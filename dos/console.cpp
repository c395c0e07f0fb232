// The screen operations every screen shares, and the in-memory screen of the tests.
#include "console.h"

#include <cstdio>

namespace dos {

Console& RunScreen(bool quiet, bool output_to_standard_output) {
  static NullScreen none;
  if (quiet || (output_to_standard_output && ScreenIsStandardOutput())) return none;
  return Screen();
}

void Console::WriteNumber(long long n) {
  char digits[24];
  int len = std::snprintf(digits, sizeof digits, "%lld", n);
  Write(Bytes(reinterpret_cast<const Byte*>(digits), static_cast<std::size_t>(len)));
}

void Console::DoShowCount(int col, int row, long long n) {
  GotoXY(col, row);
  WriteNumber(n);
}

void MemoryScreen::DoClear() {
  for (auto& row : cells_)
    for (Cell& c : row) c = Cell{' ', color_};
  col_ = row_ = 1;
  ++clears;
}

void MemoryScreen::DoWrite(Bytes text, bool) {
  for (Byte b : text) {
    cells_[row_ - 1][col_ - 1] = Cell{b, color_};
    if (++col_ > kScreenColumns) DoNewLine();
  }
}

void MemoryScreen::DoNewLine() {
  col_ = 1;
  if (++row_ > kScreenRows) {
    Scroll();
    row_ = kScreenRows;
  }
}

void MemoryScreen::Scroll() {
  for (int r = 1; r < kScreenRows; ++r) cells_[r - 1] = cells_[r];
  for (Cell& c : cells_[kScreenRows - 1]) c = Cell{' ', color_};
}

std::string MemoryScreen::Row(int r) const {
  std::string s;
  for (const Cell& c : cells_[r - 1]) s.push_back(static_cast<char>(c.ch));
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

}  // namespace dos
