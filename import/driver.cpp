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

// A line goes straight into the output's buffer where it has room for the longest result;
// elsewhere, and for a line whose forms would make it outgrow a line's store, it goes out
// in pieces, recoded a piece at a time, with no line end between them: one line in, one
// line out, every byte kept.
void WriteRecoded(dos::Bytes InLine, dos::TextWriter& output) {
  static_assert(kRecodeSlack <= dos::TextReader::kSlack, "the reader's lines have the slack");
  const std::size_t n = InLine.size();
  if (dos::Byte* out = output.Room(kLongestForm * n + kRecodeSlack + 2)) {
    std::size_t k = RecodeLine(InLine.data(), n, out);
    out[k] = 0x0D;
    out[k + 1] = 0x0A;
    output.Commit(k + 2);
    return;
  }
  static Line OutLine;
  constexpr std::size_t kPiece = kLineSize / kLongestForm;
  for (std::size_t at = 0; at < n || at == 0; at += kPiece) {
    RecodeLine(InLine.data() + at, std::min(kPiece, n - at), OutLine);
    output.Write(OutLine);
  }
  output.EndLine();
}

long long ConvertLines(dos::Console& screen, dos::TextReader& input, dos::TextWriter& output) {
  screen.GotoXY(kTextColumn, kLineRow);
  screen.Write(Cp866(u8"Строка "));
  long long LineNo = 0;  // wide, so that the count stays right on any input
  while (!input.AtEnd()) {
    std::span<dos::Byte> InLine = input.ReadLine(kLineSize);
    screen.ShowCount(kCountColumn, kLineRow, ++LineNo);
    WriteRecoded({InLine.data(), InLine.size()}, output);
  }
  return LineNo;
}

}  // namespace

long long RunImport(dos::Console& screen, const dos::DateTime& now, std::string_view param1,
                    FileOpener& files, std::string_view out_name) {
  screen.Clear();
  ShowDate(screen, now);
  ShowTitle(screen);
  std::string OutName = out_name.empty() ? DeriveOutName(param1).OutName : std::string(out_name);
  ShowNames(screen, param1, OutName);
  dos::TextReader& input = files.OpenInput(param1);
  dos::TextWriter& output = files.CreateOutput(OutName);
  long long lines = ConvertLines(screen, input, output);
  input.Close();
  output.Close();
  return lines;
}

}  // namespace cyrin
