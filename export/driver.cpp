// The export filter's frame: the start-up screen, the preamble replacement, and the line
// loop with its fixed order of steps: read, settle the line before, scan, hold.
#include <cstring>

#include "cp866.h"
#include "exporter.h"
#include "file_refs.h"

namespace cyrout {
namespace {

using dos::Cp866;

constexpr std::string_view kDocumentStyle = "\\documentstyle";
constexpr std::string_view kMacroFileLine = "\\input tcilatex";
// In UTF-8 the replaced preamble is today's LaTeX's, with the UTF-8 support; a kept
// support line names that support's macro file.
constexpr std::string_view kDocumentClass = "\\documentclass";
constexpr std::string_view kUtf8Package = "\\usepackage{cyrutf8}";
constexpr std::string_view kUtf8MacroFileLine = "\\input{tcilatex-utf8";  // and "}"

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
  pending_->Clear();
  settle_state_ = {};
  origins_ = params.origins;
  pending_from_ = out_from_ = writing_from_ = skipped_ = 0;
  keep_options_ = params.keep == "y";
  drop_support_line_ = params.drop_support_line;
  form_ = params.utf8 ? Form::kUtf8 : Form::kCp866;
  if (form_ == Form::kUtf8) out_.UseLfLineEnds();

  screen_.GotoXY(kLeft, kModeRow);
  screen_.Write(Cp866(u8"Перевод"));
  screen_.TextColor(dos::kLightMagenta);
  screen_.Write(keep_options_ ? Cp866(u8" с сохранением опций").View()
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
  line_no_ = 0;

  const bool replace = !keep_options_ && params.style != "?";
  const Look look = LookAhead(params.reading, replace);
  if (params.output_start) params.output_start->Create();
  scanner_.Configure({form_, keep_options_, look.utf8, params.names});
  ShowReading();
  if (replace) ReplacePreamble(params.style, look.document_line);

  while (!in_.AtEnd()) {
    ReadNextLine();
    out_line_->Clear();
    DropMacroFileLine();
    const Settled settled = SettleLine(*pending_, in_line_, *out_line_, scanner_, settle_state_);
    if (origins_) [[unlikely]] {
      writing_from_ = pending_from_;
      out_from_ = out_line_->Empty() ? line_no_ : pending_from_;  // a joined head's line
    }
    for (std::size_t i = 0; i < settled.lines; ++i) WriteLine(settled.write[i]);
    ScanLines(NameUtf8Support(settled.scan_from));
    if (origins_) [[unlikely]] {
      writing_from_ = line_no_;
      pending_from_ = out_from_;
    }
    DeclareShellFallbacks();
    std::swap(out_line_, pending_);  // the converted line is the line before of the next pass
  }
  // The last line goes out as it is: nothing follows that it could be joined with.
  writing_from_ = pending_from_;
  WriteLine(*pending_);
  if (StandIns()) {
    screen_.GotoXY(kLeft, kReadingRow + 1);
    screen_.Write(Cp866(u8"Заменено знаком ?:"));
    screen_.ShowCount(kCountColumn + 4, kReadingRow + 1, StandIns());
  }
}

void Exporter::ScanLines(std::size_t scan_from) {
  ScanEnd end = scanner_.Scan(in_line_, scan_from, *out_line_);
  // At the end of the input a bold argument stops, and what it holds becomes the last line.
  while (end != ScanEnd::kLine && !in_.AtEnd()) {
    writing_from_ = out_from_;
    WriteLine(*out_line_);  // the text so far, as it stands
    ReadNextLine();
    out_line_->Clear();
    out_from_ = line_no_;
    end = end == ScanEnd::kInArgument ? scanner_.ContinueArgument(in_line_, *out_line_)
                                      : scanner_.Scan(in_line_, 1, *out_line_);
  }
}

// Which reading was taken, in the row under the count.
void Exporter::ShowReading() {
  screen_.GotoXY(kLeft, kReadingRow);
  screen_.Write(Cp866(u8"Чтение:"));
  screen_.TextColor(dos::kLightGreen);
  screen_.Write(ReadAsUtf8() ? Cp866(u8" UTF-8").View() : Cp866(u8" CP1251").View());
  screen_.TextColor(dos::kLightGrey);
  // A pipe is held for the look only so far: the reading went by what came before.
  if (in_.LookCut()) {
    screen_.Write(Cp866(u8" (по первым "));
    screen_.WriteNumber(static_cast<long long>(dos::TextReader::kHoldLimit >> 20));
    screen_.Write(Cp866(u8" Мбайт)"));
  }
}

void Exporter::ReadNextLine() {
  in_line_.Point(in_.ReadLine(kLineSize));
  if (ReadAsUtf8()) scanner_.ReadAsUtf8(in_line_, at_input_start_);
  at_input_start_ = false;
  ++line_no_;
  screen_.ShowCount(kCountColumn, kCountRow, line_no_);
}

// Drops everything up to and including the first line that begins with "\begin{document}"
// (the look ahead has counted the lines to it) and puts a "\documentstyle" line of the
// user's choice in its place. A file without that line, such as a chapter of a larger
// paper, is all text: it is converted whole from its start, with no preamble lines.
void Exporter::ReplacePreamble(std::string_view style, long long document_line) {
  if (document_line == 0) return;
  for (long long n = 0; n < document_line; ++n) in_.ReadLine(kLineSize);
  at_input_start_ = false;
  const bool utf8 = form_ == Form::kUtf8;
  skipped_ = document_line;
  if (origins_) NoteOrigin();
  out_.Write(dos::AsBytes(utf8 ? kDocumentClass : kDocumentStyle));
  out_.Write(dos::AsBytes(style));  // whole, however long
  out_.EndLine();
  if (utf8) WriteLine(dos::AsBytes(kUtf8Package));
  WriteLine(dos::AsBytes(kBeginDocument));
}

// The line that loads SW's macro file means nothing to plain LaTeX; the next line takes its
// place, whether or not there is one.
void Exporter::DropMacroFileLine() {
  if ((!keep_options_ || drop_support_line_) && in_line_.HasAt(1, kMacroFileLine)) ReadNextLine();
}

// A support line that the options keep: "\input tcilatex" and what follows it, unless the
// name goes on ("\input tcilatexold" is some other file). The name goes in braces, as
// LaTeX's \input takes it: TeX reads both forms alike, and other LaTeX readers (pandoc's)
// read only that one in a paper's text.
std::size_t Exporter::WriteUtf8Support(std::size_t scan_from) {
  if (!in_line_.HasAt(1, kMacroFileLine)) return scan_from;
  const dos::Byte next = in_line_.At(kMacroFileLine.size() + 1);
  if (IsAsciiLetter(next) || next == '-') return scan_from;
  // The name as TeX's own \input reads it: "tcilatex" and what follows it up to a blank.
  const FileRefAt ref = FindFileRef(in_line_.View(), 0);
  const std::size_t name_end = ref.ref ? ref.name_end : kMacroFileLine.size();
  out_line_->Append(dos::AsBytes(kUtf8MacroFileLine));
  out_line_->Append(in_line_.Piece(kMacroFileLine.size() + 1, name_end - kMacroFileLine.size()));
  out_line_->Append(dos::Byte{'}'});
  return name_end + 1;
}

// Walks the control words of line: a backslash after an even run of backslashes, then ASCII
// letters; where a byte of 0x80 or above follows the letters, a blank goes between.
void Exporter::WriteUtf8Line(dos::Bytes line) {
  std::size_t written = 0;
  for (std::size_t i = 0; i < line.size();) {
    if (line[i] != '\\') {
      const void* next = std::memchr(line.data() + i, '\\', line.size() - i);
      if (!next) break;
      i = static_cast<std::size_t>(static_cast<const dos::Byte*>(next) - line.data());
    }
    std::size_t run = 0;
    while (i + run < line.size() && line[i + run] == '\\') ++run;
    i += run;
    if (run % 2 == 0) continue;  // escaped backslashes, no control word
    std::size_t end = i;
    while (end < line.size() && IsAsciiLetter(line[end])) ++end;
    if (end > i && end < line.size() && line[end] >= 0x80) {
      out_.Write(line.substr(written, end - written));
      out_.Write(dos::AsBytes(" "));
      written = end;
    }
    i = end;
  }
  out_.Write(line.substr(written));
  out_.EndLine();
}

}  // namespace cyrout
