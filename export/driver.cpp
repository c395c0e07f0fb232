// The export filter's frame: the start-up screen, the preamble replacement, and the line
// loop with its fixed order of steps: read, settle the line before, scan, hold.
#include <cstring>

#include "cp866.h"
#include "exporter.h"
#include "macro_file.h"
#include "utf8.h"

namespace cyrout {
namespace {

using dos::Cp866;

constexpr std::string_view kDocumentStyle = "\\documentstyle";
// In UTF-8 the replaced preamble is today's LaTeX's.
constexpr std::string_view kDocumentClass = "\\documentclass";

// The support line: the paper's language for the support, then the support's own macro
// file for the output's encoding, which LaTeX 2.09 papers read as well as LaTeX2e ones:
//   \def\cyrlanguage{russian}\input tcilatex           (CP866)
//   \def\cyrlanguage{russian}\input{tcilatex-utf8}     (UTF-8)
constexpr std::string_view kLanguage = "\\def\\cyrlanguage{", kLanguageEnd = "}";
constexpr std::string_view kRussian = "russian", kOtherLanguage = "english";
constexpr std::string_view kInput = "\\input";
constexpr std::string_view kCp866Support = "tcilatex", kUtf8Support = "tcilatex-utf8";
constexpr std::size_t kSupportLineSize = 64;
static_assert(kLanguage.size() + kOtherLanguage.size() + kLanguageEnd.size() + kInput.size() +
                  kUtf8Support.size() + 3 <=
              kSupportLineSize);

template <class Text>
void AppendLanguage(Text& line, bool russian) {
  line.Append(dos::AsBytes(kLanguage));
  line.Append(dos::AsBytes(russian ? kRussian : kOtherLanguage));
  line.Append(dos::AsBytes(kLanguageEnd));
}
// "\input" and the support's name, with braces or without. In UTF-8 always with braces, as
// LaTeX's \input takes a name: TeX reads both forms alike, and other LaTeX readers
// (pandoc's) read only that one.
template <class Text>
void AppendInput(Text& line, Form form, bool braced) {
  braced = braced || form == Form::kUtf8;
  line.Append(dos::AsBytes(kInput));
  line.Append(braced ? '{' : ' ');
  line.Append(dos::AsBytes(form == Form::kUtf8 ? kUtf8Support : kCp866Support));
  if (braced) line.Append('}');
}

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
  screen_.Write(Cp866(u8" SW-LaTeX-а:"));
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
  // A text typed at a terminal was not looked over: it may be Russian, and its document
  // may begin.
  const Language& language = look.language;
  russian_ = !language.counted || language.mostly_cyrillic;
  cyrillic_ = !language.counted || language.cyrillic;
  support_due_ =
      !drop_support_line_ && ((replace || language.counted) ? look.document_line > 0 : true);
  ShowReading();
  if (look.utf8) in_.Skip(dos::Bytes(dos::kByteOrderMark, 3));
  if (replace) ReplacePreamble(params.style, look.document_line);

  while (!in_.AtEnd()) {
    ReadNextLine();
    out_line_->Clear();
    DropMacroFileLine();
    const Settled settled = SettleLine(pending_, in_line_, out_line_, scanner_, settle_state_);
    if (origins_) [[unlikely]] {
      writing_from_ = pending_from_;
      out_from_ = out_line_->Empty() ? line_no_ : pending_from_;  // a joined head's line
    }
    if (settled.lines) DeclareShellFallbacks(*pending_);  // it goes out, whole or in part
    for (std::size_t i = 0; i < settled.lines; ++i) WriteLine(settled.write[i]);
    ScanLines(LoadSupport(settled.scan_from));
    if (origins_) [[unlikely]] {
      writing_from_ = line_no_;
      pending_from_ = out_from_;
    }
    std::swap(out_line_, pending_);  // the converted line is the line before of the next pass
  }
  // The last line goes out as it is: nothing follows that it could be joined with.
  writing_from_ = pending_from_;
  DeclareShellFallbacks(*pending_);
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
    settle_state_.front = {};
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
  if (ReadAsUtf8()) scanner_.ReadAsUtf8(in_line_);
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
  skipped_ = document_line;
  if (origins_) NoteOrigin();
  out_.Write(dos::AsBytes(form_ == Form::kUtf8 ? kDocumentClass : kDocumentStyle));
  out_.Write(dos::AsBytes(style));  // whole, however long
  out_.EndLine();
  if (support_due_) WriteSupportLine();
  WriteLine(dos::AsBytes(kBeginDocument));
}

void Exporter::WriteSupportLine() {
  // It comes from the line of "\begin{document}", as a replaced preamble's lines do.
  writing_from_ = line_no_;
  dos::ShortString<kSupportLineSize> line;
  AppendLanguage(line, russian_);
  AppendInput(line, form_, false);
  WriteLine(line);
  support_due_ = false;
}

// SW's macro file means nothing to plain LaTeX: the line that loads it goes, and the next
// line takes its place, whether or not there is one. For a reader that is handed the macros
// otherwise, every such line goes, whatever the options keep.
void Exporter::DropMacroFileLine() {
  if (!drop_support_line_ && (keep_options_ || support_due_)) return;
  if (FindMacroFileCommand(in_line_.View())) ReadNextLine();
}

// A paper without a macro-file line of its own gets the support line before its document
// begins where it holds Russian letters; every macro-file line that stays loads the support
// of the output's encoding, with its blanks before it, its form and what follows it on the
// line, and the first one of the preamble is the support line: in the place of a dropped
// one, the support line alone.
std::size_t Exporter::LoadSupport(std::size_t scan_from) {
  if (in_line_.HasAt(1, kBeginDocument)) {
    if (support_due_ && cyrillic_) WriteSupportLine();
    support_due_ = false;
    return scan_from;
  }
  if (scan_from != 1) return scan_from;
  const MacroFileCommand command = FindMacroFileCommand(in_line_.View());
  if (!command) return scan_from;
  const bool support = support_due_;
  support_due_ = false;
  if (support && !keep_options_) {
    AppendLanguage(*out_line_, russian_);
    AppendInput(*out_line_, form_, false);
    return in_line_.Length() + 1;
  }
  out_line_->Append(in_line_.Piece(1, command.begin));
  if (support) AppendLanguage(*out_line_, russian_);
  AppendInput(*out_line_, form_, command.braced);
  return command.end + 1;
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
