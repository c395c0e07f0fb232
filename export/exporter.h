// The export filter's state and the operations that its driver, its line settling and its
// scanner share. One Exporter is one run: a fixed set of variables, nothing allocated.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "console.h"
#include "file_refs.h"
#include "in_place_line.h"
#include "options.h"
#include "short_string.h"
#include "text_file.h"

namespace cyrout {

// A line that a join makes is no longer than a line read.
using dos::kLineSize;
// The longest text that the scan writes for one byte: a punctuation character's LaTeX
// form. The converted lines' store holds a line of kLineSize such characters, so that no
// byte of a converted line is ever lost.
inline constexpr std::size_t kLongestForm = 37;
using Line = dos::ShortString<kLineSize * kLongestForm>;
// The longest text written for a character of a UTF-8 input that SW's codes lack: its
// LaTeX form in the CP866 output (utf8_reading.cpp).
inline constexpr std::size_t kLongestForeign = 20;
static_assert(kLongestForeign <= kLongestForm);
// The input line: where the reader has it, with bytes to spare after its end.
using InputLine = dos::InPlaceLine<kLineSize>;

constexpr bool IsAsciiLetter(dos::Byte c) {
  return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
}

// True when the text of line before position end finishes with a control word: ASCII
// letters after an odd run of backslashes (after an even run they follow escaped ones).
template <class Text>
bool EndsInControlWord(const Text& line, std::size_t end) {
  std::size_t p = end;
  while (p > 1 && IsAsciiLetter(line.At(p - 1))) --p;
  if (p == end) return false;
  std::size_t backslashes = 0;
  while (p - backslashes > 1 && line.At(p - backslashes - 1) == '\\') ++backslashes;
  return backslashes % 2 == 1;
}

// What a run does with the names of the files that its input refers to (file_refs.h): the
// bytes to write for name, which may be name itself. Without one, every name stays.
class FileNames {
 public:
  virtual dos::Bytes Name(const FileRef& ref, dos::Bytes name) = 0;

 protected:
  ~FileNames() = default;
};

// How the input's bytes are read: as SW's 8-bit codes, as UTF-8, or as a look over the
// whole input shows (UTF-8 where it is well-formed and holds a character outside ASCII).
using dos::Reading;

struct Params {
  std::string_view input;  // parameter 1, shown as typed
  std::string_view style;  // parameter 2: follows "\documentstyle", or "?" for no replacement
  std::string_view keep;   // parameter 3: "y" keeps the document's options
  std::string_view output = "output.tex";  // the output's name, shown as typed
  bool utf8 = false;                       // --utf8: the output in UTF-8 with LF line ends
  Reading reading = Reading::kGuess;
  FileNames* names = nullptr;  // the names of referred files, kept where null
};

// What the output is written in: CP866 with CR LF, for DOS LaTeX, or UTF-8 with LF, for
// today's LaTeX engines.
enum class Form : unsigned char { kCp866, kUtf8 };

// The first screen row, shown before the files are opened.
void ShowTitle(dos::Console& screen);

class Exporter {
 public:
  Exporter(dos::Console& screen, dos::TextReader& in, dos::TextWriter& out)
      : screen_(screen), in_(in), out_(out) {}

  // Everything after the files are open: the rest of the screen, the optional preamble
  // replacement, the line loop and the last line. The caller closes the files.
  void Run(const Params& params);

  // The steps of one pass of the line loop, public so that tests can drive them alone.
  void ReadNextLine();
  // A copy of the bytes in use, not of the whole store, at every line.
  void HoldOutLine() {
    PendingLine.Clear();
    std::memcpy(PendingLine.End(), OutLine.Data(), OutLine.Length());
    PendingLine.Grow(OutLine.Length());
  }
  void FlushPendingLine();
  void SettlePendingLine();
  void ScanLine();

  InputLine InLine;
  Line OutLine, PendingLine;
  std::size_t ScanPos = 1;
  long long LineNo = 0;  // wide, so that the count stays right on any input
  bool KeepOptions = false;
  Form OutputForm = Form::kCp866;
  bool Utf8Input = false;  // the input is read as UTF-8 (utf8_reading.cpp)
  long long StandIns = 0;  // characters that the output form has no way to write, as "?"

 private:
  // The one look ahead over the input, which goes back to its start afterwards: the
  // reading, where it is to be guessed, and the line that begins the document, where the
  // preamble is to be replaced. Gives the number of lines up to and including that line,
  // or 0 where there is none or none was looked for.
  long long LookAhead(Reading reading, bool find_document);
  void ReplacePreamble(std::string_view style, long long document_line);
  void ShowReading();
  // The line just read, taken as UTF-8: in place, each character that SW's codes have as
  // its byte, each other one as kForeignMark with the character kept aside.
  void ReadAsUtf8();
  // The character kept aside for the mark at position pos of InLine, in the output form.
  void AppendForeign(std::size_t pos);
  void DropMacroFileLine();
  // In a kept preamble, a line before each line that names an SW shell: where TeX finds no
  // file of that name, LaTeX loads the generic shell in its place.
  void DeclareShellFallbacks();
  void WriteShellFallback(dos::Bytes name, std::string_view extension, bool bare);
  // The one place where converted lines leave: in UTF-8 a control word that a non-ASCII
  // character follows gets a blank after it, as such a character is a letter to the
  // engines that read UTF-8 and would run on the control word's name.
  void WriteLine(dos::Bytes line) {
    if (OutputForm == Form::kUtf8) {
      WriteUtf8Line(line);
    } else {
      out_.WriteLine(line);
    }
  }
  void WriteUtf8Line(dos::Bytes line);
  // The kept support line "\input tcilatex" names the UTF-8 support in the UTF-8 form.
  void NameUtf8Support();

  // Pieces of ScanLine, for an output form F (the scanner's form types): the scan is
  // chosen once a line, so that the loop over the bytes never asks which form it writes.
  // The two it runs at nearly every byte are inline, defined beside it, so that the scan
  // loop does not pay a call for each.
  template <class F, bool kForeign>
  void ScanLineAs();
  template <class F>
  inline bool ScanNameAs();
  inline void CopyPlainRun();
  template <class F, bool kForeign>
  inline void CopyPlainRunBytes();
  // A CP866 letter (or any CP866 byte) in the output form.
  void AppendLetter(dos::Byte cp866);
  // The n bytes of InLine at pos, copied, not converted, as shown says: every verbatim
  // copy of the scanner goes through here. kAsCp866 (the QTR{userB} argument): in CP866
  // the bytes as they are, in UTF-8 each as the CP866 output shows it. kAsCp1251 (a file's
  // name): the characters that the bytes are in SW's codes, the name the file has on the
  // user's disk, in UTF-8 output and for a UTF-8 input; SW's bytes as they are otherwise.
  // A character of a UTF-8 input that SW's codes lack is copied as itself.
  enum class Shown : unsigned char { kAsCp866, kAsCp1251 };
  void AppendVerbatim(std::size_t pos, std::size_t n, Shown shown = Shown::kAsCp866);
  // The character kept aside for the mark at position pos of InLine.
  char32_t ForeignAt(std::size_t pos);
  // Positions of a converted line counted in characters, and back: the same numbers in
  // CP866, where a character is a byte.
  std::size_t CharPos(const Line& line, std::size_t pos) const;
  std::size_t BytePos(const Line& line, std::size_t char_pos) const;
  bool ScanMarkup();
  // probe: the four characters after the backslash, the first in the low byte.
  bool ScanFileName(std::uint32_t probe);
  void CopyArgument();
  void SkipButton();
  // True when the character after position last cannot continue a control word.
  bool EndsWord(std::size_t last) const;
  // True when the scan of the rest of InLine, from ScanPos, adds at most room bytes.
  bool ScanFits(std::size_t room) const;

  // Pieces of SettlePendingLine.
  bool MendSplitCedilla();
  bool JoinContinuation(std::size_t run_start);
  void WriteWrapped();

  dos::Console& screen_;
  dos::TextReader& in_;
  dos::TextWriter& out_;
  FileNames* file_names_ = nullptr;
  bool past_preamble_ = false;  // a line with "\begin{document}" has been read
  bool at_input_start_ = true;  // no line has been read yet: a BOM may stand first
  // The characters of a UTF-8 line that SW's codes lack, in their order on the line, and
  // how many of them stand before position foreign_pos_.
  std::array<char32_t, kLineSize> foreign_{};
  std::size_t foreign_count_ = 0, foreign_pos_ = 1, foreign_before_ = 0;
};

// Stands in InLine for a character that SW's codes lack, in a UTF-8 input only: a NUL
// of the input is such a character as well.
inline constexpr dos::Byte kForeignMark = 0x00;

}  // namespace cyrout
