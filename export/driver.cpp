// The export filter's frame: the start-up screen, the preamble replacement, the line loop
// with its fixed order of steps, and the operations that the other steps call.
#include "cp866.h"
#include "exporter.h"

namespace cyrout {
namespace {

using dos::Cp866;

constexpr std::string_view kBeginDocument = "\\begin{document}";
constexpr std::string_view kDocumentStyle = "\\documentstyle";
constexpr std::string_view kMacroFileLine = "\\input tcilatex";
// In UTF-8 the replaced preamble is today's LaTeX's, with the UTF-8 support; a kept
// support line names that support's macro file.
constexpr std::string_view kDocumentClass = "\\documentclass";
constexpr std::string_view kUtf8Package = "\\usepackage{cyrutf8}";
constexpr std::string_view kUtf8MacroFileLine = "\\input tcilatex-utf8";

// Where the screen texts stand: column and row of the 80 x 25 screen.
constexpr int kLeft = 20, kTitleRow = 12, kModeRow = 13, kFilesRow = 14, kCountRow = 15,
              kReadingRow = 16;
constexpr int kFilesColumn = 22, kCountColumn = 35;

}  // namespace

void ShowTitle(dos::Console& screen) {
  screen.Clear();
  screen.TextColor(dos::kLightGrey);
  screen.GotoXY(kLeft, kTitleRow);
  screen.Write(Cp866(u8"Фильтр:"));
  screen.TextColor(dos::kLightCyan);
  screen.Write(Cp866(u8" cyrout "));
  screen.TextColor(dos::kLightGrey);
  screen.Write(Cp866(u8"(Тарвел - от 4.3.98)"));
}

void Exporter::Run(const Params& params) {
  PendingLine.Clear();
  KeepOptions = params.keep == "y";
  file_names_ = params.names;
  OutputForm = params.utf8 ? Form::kUtf8 : Form::kCp866;
  if (OutputForm == Form::kUtf8) out_.UseLfLineEnds();

  screen_.GotoXY(kLeft, kModeRow);
  screen_.Write(Cp866(u8"Перевод"));
  screen_.TextColor(dos::kLightMagenta);
  screen_.Write(KeepOptions ? Cp866(u8" с сохранением опций").View()
                            : Cp866(u8" с коррекцией опций").View());
  screen_.TextColor(dos::kLightGrey);
  screen_.Write(Cp866(u8" TCI-LaTex-а:"));
  screen_.GotoXY(kFilesColumn, kFilesRow);
  screen_.TextColor(dos::kLightGreen);
  screen_.WriteTyped(dos::AsBytes(params.input));
  screen_.Write(Cp866(u8" ->  "));
  screen_.WriteTyped(dos::AsBytes(params.output));
  screen_.TextColor(dos::kLightGrey);
  screen_.GotoXY(kLeft, kCountRow);
  screen_.Write(Cp866(u8"Строка номер"));
  LineNo = 0;

  const bool replace = !KeepOptions && params.style != "?";
  const long long document_line = LookAhead(params.reading, replace);
  ShowReading();
  if (replace) ReplacePreamble(params.style, document_line);

  while (!in_.AtEnd()) {
    ReadNextLine();
    OutLine.Clear();
    ScanPos = 1;
    DropMacroFileLine();
    SettlePendingLine();
    NameUtf8Support();
    ScanLine();
    DeclareShellFallbacks();
    HoldOutLine();
  }
  // The last line goes out as it is: nothing follows that it could be joined with.
  WriteLine(PendingLine);
  if (StandIns) {
    screen_.GotoXY(kLeft, kReadingRow + 1);
    screen_.Write(Cp866(u8"Заменено знаком ?:"));
    screen_.ShowCount(kCountColumn + 4, kReadingRow + 1, StandIns);
  }
}

// Which reading was taken, in the row under the count.
void Exporter::ShowReading() {
  screen_.GotoXY(kLeft, kReadingRow);
  screen_.Write(Cp866(u8"Чтение:"));
  screen_.TextColor(dos::kLightGreen);
  screen_.Write(Utf8Input ? Cp866(u8" UTF-8").View() : Cp866(u8" CP1251").View());
  screen_.TextColor(dos::kLightGrey);
}

void Exporter::ReadNextLine() {
  InLine.Point(in_.ReadLine(kLineSize));
  if (Utf8Input) ReadAsUtf8();
  ++LineNo;
  screen_.ShowCount(kCountColumn, kCountRow, LineNo);
}

void Exporter::FlushPendingLine() {
  HoldOutLine();
  WriteLine(PendingLine);
}

// Drops everything up to and including the first line that begins with "\begin{document}"
// (the look ahead has counted the lines to it) and puts a "\documentstyle" line of the
// user's choice in its place. A file without that line, such as a chapter of a larger
// paper, is all text: it is converted whole from its start, with no preamble lines.
void Exporter::ReplacePreamble(std::string_view style, long long document_line) {
  if (document_line == 0) return;
  for (long long n = 0; n < document_line; ++n) in_.ReadLine(kLineSize);
  at_input_start_ = false;
  const bool utf8 = OutputForm == Form::kUtf8;
  out_.Write(dos::AsBytes(utf8 ? kDocumentClass : kDocumentStyle));
  out_.Write(dos::AsBytes(style));  // whole, however long
  out_.EndLine();
  if (utf8) WriteLine(dos::AsBytes(kUtf8Package));
  WriteLine(dos::AsBytes(kBeginDocument));
}

// The line that loads SW's macro file means nothing to plain LaTeX; the next line takes its
// place, whether or not there is one.
void Exporter::DropMacroFileLine() {
  if (!KeepOptions && InLine.HasAt(1, kMacroFileLine)) ReadNextLine();
}

// A support line that the options keep: "\input tcilatex" and what follows it, unless the
// name goes on ("\input tcilatexold" is some other file).
void Exporter::NameUtf8Support() {
  if (OutputForm != Form::kUtf8 || !KeepOptions || ScanPos != 1 || !InLine.HasAt(1, kMacroFileLine))
    return;
  const dos::Byte next = InLine.At(kMacroFileLine.size() + 1);
  if (IsAsciiLetter(next) || next == '-') return;
  OutLine.Append(dos::AsBytes(kUtf8MacroFileLine));
  ScanPos = kMacroFileLine.size() + 1;
}

}  // namespace cyrout
