// The import filter's driver: one pass, one line at a time, the count on the screen.
#include "driver.h"

#include "cp866.h"
#include "input_reading.h"
#include "out_name.h"
#include "recode_line.h"
#include "recode_utf8.h"
#include "utf8.h"

namespace cyrin {
namespace {

using dos::Cp866;

// Where the texts stand on the screen (column, row).
constexpr int kTextColumn = 20, kDateRow = 11, kTitleRow = 12, kNamesRow = 13, kLineRow = 14,
              kReadingRow = 15;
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

// A run of whole lines that end in CR LF, recoded in one piece straight into the output's
// buffer: CR and LF are their own replacements, so the run recoded is its lines recoded,
// each with its CR LF, as WriteRecoded writes them one by one. It takes no more than the
// buffer holds without a drain, so that the buffer goes out where it always does. Gives the
// number of lines, 0 where the next line goes by itself.
std::size_t WriteRecodedLines(dos::TextReader& input, dos::TextWriter& output) {
  const std::size_t room = output.RoomLeft();
  if (room <= kRecodeSlack + kLongestForm) return 0;
  dos::TextReader::Lines lines = input.ReadCrLfLines((room - kRecodeSlack - 1) / kLongestForm);
  if (lines.count) {
    const std::size_t n = lines.bytes.size();
    dos::Byte* out = output.Room(kLongestForm * n + kRecodeSlack);  // room - 1 at most
    output.Commit(RecodeLine(lines.bytes.data(), n, out));
  }
  return lines.count;
}

// The same for a line of UTF-8 text, or a piece of one that the reader cut (the rest comes
// as the next line).
void WriteUtf8Recoded(dos::Bytes InLine, bool cut, Utf8Recoder& recoder, dos::TextWriter& output) {
  const std::size_t n = InLine.size();
  if (dos::Byte* out = output.Room(kLongestForm * (n + Utf8Recoder::kMostHeld) + 2)) {
    std::size_t k = recoder.Recode(InLine.data(), n, cut, out);
    out[k] = 0x0D;
    out[k + 1] = 0x0A;
    output.Commit(k + 2);
    return;
  }
  constexpr std::size_t kPiece = 4096;
  static dos::Byte store[kLongestForm * (kPiece + Utf8Recoder::kMostHeld)];
  for (std::size_t at = 0; at < n; at += kPiece) {
    const std::size_t m = std::min(kPiece, n - at);
    output.Write({store, recoder.Recode(InLine.data() + at, m, cut || at + m < n, store)});
  }
  output.EndLine();
}

// Which reading was taken, before the count: the CP866 reading leaves the cursor where it
// always did, after the count. Gives the column after it.
int ShowReading(dos::Console& screen, bool utf8, bool look_cut) {
  screen.GotoXY(kTextColumn, kReadingRow);
  constexpr auto kUtf8 = Cp866(u8"Чтение UTF-8");
  constexpr auto kCp866 = Cp866(u8"Чтение DOS 866");
  screen.Write(utf8 ? kUtf8.View() : kCp866.View());
  int column = kTextColumn + static_cast<int>(utf8 ? kUtf8.size : kCp866.size);
  // A pipe is held for the look only so far: the reading went by what came before.
  if (look_cut) {
    constexpr auto kFirst = Cp866(u8" (по первым ");
    constexpr auto kMegabytes = Cp866(u8" Мбайт)");
    constexpr long long kLimit = dos::TextReader::kHoldLimit >> 20;
    screen.Write(kFirst);
    screen.WriteNumber(kLimit);
    screen.Write(kMegabytes);
    column += static_cast<int>(kFirst.size + kMegabytes.size);
    for (long long digits = kLimit; digits; digits /= 10) ++column;
  }
  return column;
}

// After the UTF-8 reading's row, once the lines are done.
void ShowStandIns(dos::Console& screen, int column, long long n) {
  screen.GotoXY(column, kReadingRow);
  screen.Write(Cp866(u8", замен на ?: "));
  screen.WriteNumber(n);
}

void StartCount(dos::Console& screen) {
  screen.GotoXY(kTextColumn, kLineRow);
  screen.Write(Cp866(u8"Строка "));
}

long long ConvertLines(dos::Console& screen, dos::TextReader& input, dos::TextWriter& output) {
  StartCount(screen);
  long long LineNo = 0;  // wide, so that the count stays right on any input
  while (!input.AtEnd()) {
    if (std::size_t n = WriteRecodedLines(input, output)) {
      LineNo += static_cast<long long>(n);
      screen.ShowCount(kCountColumn, kLineRow, LineNo);
      continue;
    }
    std::span<dos::Byte> InLine = input.ReadLine(kLineSize);
    screen.ShowCount(kCountColumn, kLineRow, ++LineNo);
    WriteRecoded({InLine.data(), InLine.size()}, output);
  }
  return LineNo;
}

long long ConvertUtf8Lines(dos::Console& screen, dos::TextReader& input, dos::TextWriter& output,
                           Utf8Recoder& recoder) {
  StartCount(screen);
  // Before the first line, where the screen shows where the count goes: at a terminal the
  // look for it waits for the typing, as the first line does.
  input.Skip(dos::Bytes(dos::kByteOrderMark, 3));
  long long LineNo = 0;
  while (!input.AtEnd()) {
    std::span<dos::Byte> InLine = input.ReadLine(kLineSize);
    screen.ShowCount(kCountColumn, kLineRow, ++LineNo);
    WriteUtf8Recoded({InLine.data(), InLine.size()}, input.LineCut(), recoder, output);
  }
  return LineNo;
}

}  // namespace

ImportResult RunImport(dos::Console& screen, const dos::DateTime& now, std::string_view param1,
                       FileOpener& files, std::string_view out_name, dos::Reading reading) {
  screen.Clear();
  ShowDate(screen, now);
  ShowTitle(screen);
  std::string OutName = out_name.empty() ? DeriveOutName(param1).OutName : std::string(out_name);
  ShowNames(screen, param1, OutName);
  dos::TextReader& input = files.OpenInput(param1);
  ImportResult result;
  result.utf8 = dos::ReadsAsUtf8(input, reading);
  const int after_reading = ShowReading(screen, result.utf8, input.LookCut());
  dos::TextWriter& output = files.CreateOutput(OutName);
  if (result.utf8) {
    Utf8Recoder recoder;
    result.lines = ConvertUtf8Lines(screen, input, output, recoder);
    result.stand_ins = recoder.stand_ins();
    ShowStandIns(screen, after_reading, result.stand_ins);
  } else {
    result.lines = ConvertLines(screen, input, output);
  }
  input.Close();
  output.Close();
  return result;
}

}  // namespace cyrin
