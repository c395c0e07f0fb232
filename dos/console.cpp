// The screen operations every screen shares, and the in-memory screen of the tests.
#include "console.h"

#include <cstdio>
#include <string>

#include "code_pages.h"
#include "utf8.h"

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

void Console::DoWriteUtf8(Bytes utf8) {
  std::string cp866;
  for (std::size_t i = 0; i < utf8.size();) {
    const Utf8Char c = DecodeUtf8(utf8.data() + i, utf8.size() - i);
    const int b = c.size ? UnicodeToCp866(c.cp) : -1;
    cp866 += b >= 0 ? static_cast<char>(b) : '?';
    i += c.size ? c.size : 1;
  }
  DoWrite(AsBytes(cp866), true);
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
