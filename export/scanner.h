// The scan: one input line of SW's LaTeX into DOS LaTeX in CP866, or into LaTeX in
// UTF-8. It reads the line it is given and appends to the line it is given; what the
// driver must do next (a bold argument that goes on over the line's end) is what it gives.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "file_refs.h"
#include "lines.h"

namespace cyrout {

// How a scan ended: with its line, or inside SW's bold wrapper, whose argument is copied
// as it stands across line ends. There the driver writes the text so far as a line of its
// own and goes on with the next input line: with the argument (kInArgument), or, where
// the argument's "}" ended the line, with a scan from its start (kAfterArgument). Neither
// is settled or joined: they continue the line that holds the wrapper.
enum class ScanEnd : unsigned char { kLine, kInArgument, kAfterArgument };

class Scanner {
 public:
  struct Settings {
    Form form = Form::kCp866;
    bool keep_options = false;   // the document's options are kept: fewer rules apply
    bool utf8_input = false;     // lines are taken by ReadAsUtf8 before the scan
    FileNames* names = nullptr;  // the names of referred files, kept where null
    // The CP866 scan of SW's codes a byte at a time rather than through the classified
    // line: the same bytes, slower; the fuzzers compare the two.
    bool byte_at_a_time = false;
  };

  void Configure(const Settings& settings) {
    settings_ = settings;
    classified_ = settings.form == Form::kCp866 && !settings.utf8_input && !settings.byte_at_a_time;
  }
  const Settings& Configured() const { return settings_; }

  // Converts line from position from to its end, appending to out. The line's bytes may
  // be moved on the way (a button's code over its brace); its length stays.
  ScanEnd Scan(InputLine& line, std::size_t from, Line& out);
  // The next line of a bold argument that ScanEnd::kInArgument left open: the argument up
  // to and including its "}", then the scan of the rest.
  ScanEnd ContinueArgument(InputLine& line, Line& out);

  // True when the scan of line from position from appends at most room bytes.
  bool Fits(const InputLine& line, std::size_t from, std::size_t room) const;
  // A CP866 letter (or any CP866 byte) in the output form.
  void AppendLetter(Line& out, dos::Byte cp866) const;
  // Positions of a converted line counted in characters, and back: the same numbers in
  // CP866, where a character is a byte.
  std::size_t CharPos(const Line& line, std::size_t pos) const;
  std::size_t BytePos(const Line& line, std::size_t char_pos) const;

  // The line just read, taken as UTF-8 (utf8_reading.cpp): in place, each character that
  // SW's codes have as its byte, each other one as kForeignMark with the character kept
  // aside for the scan of this line.
  void ReadAsUtf8(InputLine& line);
  // Characters that the output form has no way to write, written as "?".
  long long StandIns() const { return stand_ins_; }

 private:
  // The scan is chosen once a line, for an output form F (the form types of scanner.cpp)
  // and whether the line may hold marks of foreign characters, so that the loop over the
  // bytes never asks which form it writes. The pieces it runs at nearly every byte are
  // inline, defined beside it, so that the loop does not pay a call for each.
  void ScanRest();
  template <class F, bool kForeign>
  void ScanAs();
  template <class F>
  inline bool ScanNameAs();
  void ScanClassified();
  void Classify(std::size_t from);
  void ClassifyBlocks(std::size_t from, std::size_t to);
  std::size_t NextLead(std::size_t pos, std::size_t stop) const;
  template <class F, bool kForeign>
  inline void CopyPlainRunBytes();
  // The n bytes of the line at pos, copied, not converted, as shown says: every verbatim
  // copy of the scanner goes through here. kAsCp866 (the QTR{userB} argument): in CP866
  // the bytes as they are, in UTF-8 each as the CP866 output shows it. kAsCp1251 (a file's
  // name): the characters that the bytes are in SW's codes, the name the file has on the
  // user's disk, in UTF-8 output and for a UTF-8 input; SW's bytes as they are otherwise.
  // A character of a UTF-8 input that SW's codes lack is copied as itself.
  enum class Shown : unsigned char { kAsCp866, kAsCp1251 };
  void AppendVerbatim(std::size_t pos, std::size_t n, Shown shown = Shown::kAsCp866);
  // The character kept aside for the mark at position pos of the line, and that character
  // in the output form.
  char32_t ForeignAt(std::size_t pos);
  void AppendForeign(std::size_t pos);
  // The bytes that the output form writes for foreign character cp, at most: as the scan's
  // text, or, with verbatim, also where a verbatim copy may take it.
  std::size_t ForeignSize(char32_t cp, bool verbatim) const;
  bool ScanMarkup();
  // probe: the four characters after the backslash, the first in the low byte.
  bool ScanFileName(std::uint32_t probe);
  bool BraceBareName(const FileRefAt& ref);
  // The n bytes of a name at pos as the input spells them (UTF-8 for a UTF-8 input), and a
  // name so spelt in the output's form.
  dos::Bytes SpelledName(std::size_t pos, std::size_t n);
  void AppendGivenName(dos::Bytes name);
  // The name of ref, size bytes at position at, as it stands or as the run's names give it.
  void AppendName(const FileRef& ref, std::size_t at, std::size_t size);
  void CopyArgument();
  void SkipButton();
  std::size_t GroupEnd(std::size_t open);
  // True when the character after position last cannot continue a control word.
  bool EndsWord(std::size_t last) const;

  Settings settings_;
  bool classified_ = true;  // the scan is ScanClassified's, as the settings give
  long long stand_ins_ = 0;
  // The scan under way: its lines, its position on the input line, how it ends, and
  // whether it is the scan of the text before a file's name, which ends there.
  InputLine* in_ = nullptr;
  Line* out_ = nullptr;
  std::size_t pos_ = 1;
  ScanEnd end_ = ScanEnd::kLine;
  bool before_name_ = false;
  // The characters of a UTF-8 line that SW's codes lack, in their order on the line, and
  // how many of them stand before position foreign_pos_.
  std::array<char32_t, kLineSize> foreign_{};
  // The line as Classify leaves it: the recoded bytes and the lead bytes as bits, valid for
  // the positions before classified_end_ (in blocks that reach past the line's end, and
  // read in chunks that do).
  static constexpr std::size_t kCopyChunk = 16;
  std::array<dos::Byte, kLineSize + kCopyChunk> recoded_;
  std::array<std::uint64_t, kLineSize / 64 + 2> lead_bits_{};
  std::size_t classified_end_ = 1;
  std::size_t foreign_count_ = 0, foreign_pos_ = 1, foreign_before_ = 0;
  std::string spelled_;  // a name of a UTF-8 line, as it was
  // The brace groups of the line, where a walk over one has run long.
  GroupIndex groups_;
};

}  // namespace cyrout
