// The import filter's driver: one pass, one line at a time, the count on the screen.
#include "driver.h"

#include "cp866.h"
#include "out_name.h"
#include "recode_line.h"

namespace cyrin {
namespace {

using dos::Cp866;

// Where the texts stand on the screen (column, row).
constexpr int kTextColumn = 20, kDateRow = 11, kTitleRow = 12, kNamesRow = 13, kLineRow = 14;
constexpr int kCountColumn = 40;

void ShowDate(dos::Console& screen, const dos::DateTime& now) {
  screen.GotoXY(kTextColumn, kDateRow);
  screen.Write(Cp866(u8"Сегодня "));
  screen.WriteNumber(now.day);
  screen.Write(Cp866(u8"."));
  screen.WriteNumber(now.month);
  screen.Write(Cp866(u8"."));
  screen.WriteNumber(now.year);
  screen.Write(Cp866(u8". Время "));
  screen.WriteNumber(now.hour);
  screen.Write(Cp866(u8":"));
  screen.WriteNumber(now.minute);
  screen.NewLine();
}

void ShowTitle(dos::Console& screen) {
  screen.GotoXY(kTextColumn, kTitleRow);
  screen.Write(Cp866(u8"Фильтр Dos -> SW (ANSI) (Тарвел 30.10.96)"));
  screen.NewLine();
}

// The names as the user typed them and as they were derived: raw bytes, never recoded.
void ShowNames(dos::Console& screen, std::string_view param1, std::string_view out_name) {
  screen.GotoXY(kTextColumn, kNamesRow);
  screen.Write(Cp866(u8"Перевод "));
  screen.WriteTyped(dos::AsBytes(param1));
  screen.Write(Cp866(u8" -> "));
  screen.WriteTyped(dos::AsBytes(out_name));
}

// A line whose forms would make it outgrow a line's store goes out in pieces, recoded a
// piece at a time, with no line end between them: one line in, one line out, every byte
// kept.
void WriteRecoded(const Line& InLine, dos::TextWriter& output) {
  static Line OutLine;
  constexpr std::size_t kPiece = kLineSize / kLongestForm;
  const std::size_t n = InLine.Length();
  if (n <= kPiece) {
    RecodeLine(InLine, OutLine);
    output.WriteLine(OutLine);
    return;
  }
  for (std::size_t at = 0; at < n; at += kPiece) {
    RecodeLine(InLine.Data() + at, std::min(kPiece, n - at), OutLine);
    output.Write(OutLine);
  }
  output.EndLine();
}

long long ConvertLines(dos::Console& screen, dos::TextReader& input, dos::TextWriter& output) {
  screen.GotoXY(kTextColumn, kLineRow);
  screen.Write(Cp866(u8"Строка "));
  long long LineNo = 0;  // wide, so that the count stays right on any input
  static Line InLine;    // static: too large for some stacks
  while (!input.AtEnd()) {
    input.ReadLine(InLine);
    screen.ShowCount(kCountColumn, kLineRow, ++LineNo);
    WriteRecoded(InLine, output);
  }
  return LineNo;
}

}  // namespace

long long RunImport(dos::Console& screen, const dos::DateTime& now, std::string_view param1,
                    FileOpener& files) {
  screen.Clear();
  ShowDate(screen, now);
  ShowTitle(screen);
  std::string OutName = DeriveOutName(param1).OutName;
  ShowNames(screen, param1, OutName);
  dos::TextReader& input = files.OpenInput(param1);
  dos::TextWriter& output = files.CreateOutput(OutName);
  long long lines = ConvertLines(screen, input, output);
  input.Close();
  output.Close();
  return lines;
}

}  // namespace cyrin
