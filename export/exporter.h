// The export filter's driver: one Exporter is one run, a fixed set of variables, nothing
// allocated. It alone reads and writes lines; the scan (scanner.h) and the settling of
// lines (line_settle.h) take lines and give lines.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "console.h"
#include "file_refs.h"
#include "line_settle.h"
#include "lines.h"
#include "options.h"
#include "scanner.h"
#include "text_file.h"

namespace cyrout {

// How the input's bytes are read: as SW's 8-bit codes, as UTF-8, or as a look over the
// whole input shows (UTF-8 where it is well-formed and holds a character outside ASCII).
using dos::Reading;

// Creates the run's output once the look over the input has read it far enough to convert
// it, so that a stop before that point leaves an existing output as it was.
class OutputStart {
 public:
  virtual void Create() = 0;

 protected:
  ~OutputStart() = default;
};

// Told, for each line that a run writes, in order, the input line that its text begins
// on: for a reader of the output whose messages count the output's lines. A replaced
// preamble's lines come from the line of "\begin{document}".
class LineOrigins {
 public:
  virtual void Wrote(long long input_line) = 0;

 protected:
  ~LineOrigins() = default;
};

struct Params {
  std::string_view input;  // parameter 1, shown as typed
  std::string_view style;  // parameter 2: follows "\documentstyle", or "?" for no replacement
  std::string_view keep;   // parameter 3: "y" keeps the document's options
  std::string_view output = "output.tex";  // the output's name, shown as typed
  bool utf8 = false;                       // --utf8: the output in UTF-8 with LF line ends
  Reading reading = Reading::kGuess;
  FileNames* names = nullptr;           // the names of referred files, kept where null
  OutputStart* output_start = nullptr;  // where null, the output is there already
  LineOrigins* origins = nullptr;       // told where each written line comes from, where set
  // No support line, and every macro-file line goes, even where the options are kept: the
  // output is for a reader that is handed SW's macros otherwise (pandoc, for cyrout --to).
  bool drop_support_line = false;
};

// The line that begins the document: the preamble ends there.
inline constexpr std::string_view kBeginDocument = "\\begin{document}";

// The first screen row, shown before the files are opened.
void ShowTitle(dos::Console& screen);

class Exporter {
 public:
  Exporter(dos::Console& screen, dos::TextReader& in, dos::TextWriter& out)
      : screen_(screen), in_(in), out_(out) {}
  Exporter(const Exporter&) = delete;  // it points into its own lines
  Exporter& operator=(const Exporter&) = delete;

  // Everything after the files are open: the rest of the screen, the optional preamble
  // replacement, the line loop and the last line. The caller closes the files.
  void Run(const Params& params);

  // What the run found: the lines read, whether the input was read as UTF-8, and the
  // characters written as "?".
  long long LinesRead() const { return line_no_; }
  bool ReadAsUtf8() const { return scanner_.Configured().utf8_input; }
  long long StandIns() const { return scanner_.StandIns(); }

 private:
  void ReadNextLine();
  // What the look found of the paper's language: whether it counted the letters, and
  // whether the text holds Cyrillic letters, and mostly such.
  struct Language {
    bool counted = false, cyrillic = false, mostly_cyrillic = false;
  };
  // The one look ahead over the input, which goes back to its start afterwards: the
  // reading, where it is to be guessed; the line that begins the document: the number of
  // lines up to and including that line, or 0 where there is none or none was looked for
  // (none is looked for where the preamble stays and what is typed at a terminal is read,
  // nor past the text that the language is counted on); and the language
  // (utf8_reading.cpp).
  struct Look {
    bool utf8 = false;
    long long document_line = 0;
    Language language;
  };
  Look LookAhead(Reading reading, bool find_document);
  void ReplacePreamble(std::string_view style, long long document_line);
  void ShowReading();
  // The support line: the one line that loads the support of the output's encoding and
  // names the paper's language for it, written once, before the document begins.
  void WriteSupportLine();
  // SW's macro-file line is dropped where the options are corrected, but for the first one
  // of the preamble, which gives its place to the support line; every one where the
  // support line is dropped.
  void DropMacroFileLine();
  // Before the scan of the line just read: the support line where the document begins and
  // none has been written; a macro-file line that stays loads the output's support, the
  // first one of the preamble as the support line. Gives where the scan goes on.
  std::size_t LoadSupport(std::size_t scan_from);
  // The scan of the line just read, and of the lines that a bold argument takes with it.
  void ScanLines(std::size_t scan_from);
  // In a kept preamble, a line before each line that names an SW shell: where TeX finds no
  // file of that name, LaTeX loads the generic shell in its place (shell_fallback.cpp).
  // Called with each converted line just before it is written.
  void DeclareShellFallbacks(const Line& line) {
    if (keep_options_ && !past_preamble_) FindShells(line);
  }
  void FindShells(const Line& line);
  void WriteShellFallback(dos::Bytes name, std::string_view extension, bool bare);
  // The one place where converted lines leave: in UTF-8 a control word that a non-ASCII
  // character follows gets a blank after it, as such a character is a letter to the
  // engines that read UTF-8 and would run on the control word's name.
  void WriteLine(dos::Bytes line) {
    if (origins_) NoteOrigin();
    if (form_ == Form::kUtf8) {
      WriteUtf8Line(line);
    } else {
      out_.WriteLine(line);
    }
  }
  void WriteUtf8Line(dos::Bytes line);
  void NoteOrigin() { origins_->Wrote(writing_from_ + skipped_); }

  dos::Console& screen_;
  dos::TextReader& in_;
  dos::TextWriter& out_;
  Scanner scanner_;
  InputLine in_line_;
  // The converted line and the line before it, which change places at every pass.
  std::array<Line, 2> lines_;
  Line* out_line_ = &lines_[0];
  Line* pending_ = &lines_[1];
  // What the settling knows of the lines before: a verbatim environment, the converted
  // line's front.
  SettleState settle_state_;
  long long line_no_ = 0;  // wide, so that the count stays right on any input
  // Where the text of the pending line, of the converted line and of the lines being
  // written begins, counted as line_no_ counts, and the lines of a replaced preamble that
  // it does not count: origins_ is told their sum, the input line.
  LineOrigins* origins_ = nullptr;
  long long pending_from_ = 0, out_from_ = 0, writing_from_ = 0, skipped_ = 0;
  bool keep_options_ = false;
  bool drop_support_line_ = false;
  Form form_ = Form::kCp866;
  bool past_preamble_ = false;  // a line with "\begin{document}" has been read
  // The support line: still to be written in the preamble, which is there until the
  // document begins (where the look found that it begins or, in what is typed, as may
  // be), and what it names.
  bool support_due_ = false;
  bool russian_ = true;   // the text is mostly Cyrillic, or was not counted
  bool cyrillic_ = true;  // the text holds Cyrillic letters, or was not counted
};

}  // namespace cyrout
