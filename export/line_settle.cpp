// What becomes of the previous converted line once the next input line is known: a
// cedilla that SW split over two lines is mended, a line that ends in "%" is joined with
// the next, and any other line is written, broken in two when it is long.
#include <cstring>

#include "exporter.h"

namespace cyrout {
namespace {

constexpr dos::Byte kBlank = ' ', kPercent = '%', kBackslash = '\\';
constexpr dos::Byte kCedillaSmall = 0xA7, kCedillaCapital = 0x87;  // з З in CP866

constexpr std::size_t kLongLine = 80;   // a line this long or longer is broken
constexpr std::size_t kBreakFrom = 61;  // the first position where a break may stand
constexpr std::size_t kLongHead = 51;   // a head this long is written, not joined

// The position of the "%" that begins the TeX comment of line, or 0 when it has none: the
// first "%" that does not follow an odd number of backslashes (that one is a percent sign).
std::size_t CommentStart(const Line& line) {
  for (std::size_t at = line.Find(kPercent); at; at = line.Find(kPercent, at + 1)) {
    std::size_t backslashes = 0;
    while (at - backslashes > 1 && line.At(at - backslashes - 1) == kBackslash) ++backslashes;
    if (backslashes % 2 == 0) return at;
  }
  return 0;
}

// The position of the first "%" of the continuation run that ends line, or 0 when there is
// none. A "%" after an odd number of backslashes is TeX's percent sign, and a "%" inside a
// comment is the comment's own text (SW boxes its comment banners with them): neither is a
// continuation. The last "%" counts all the same when the split-cedilla mend has put it
// there.
std::size_t ContinuationStart(const Line& line, bool last_is_ours) {
  std::size_t len = line.Length();
  if (len == 0 || line.Last() != kPercent) return 0;
  if (last_is_ours) {
    std::size_t start = len;
    while (start > 1 && line.At(start - 1) == kPercent) --start;
    std::size_t comment = CommentStart(line);
    return comment && comment < start ? len : std::max(start, comment);
  }
  std::size_t comment = CommentStart(line);
  if (comment == 0) return 0;  // every "%" of the run is a percent sign
  for (std::size_t p = comment; p <= len; ++p)
    if (line.At(p) != kPercent) return 0;  // the run is inside a comment
  return comment;
}

}  // namespace

void Exporter::SettlePendingLine() {
  bool mended = MendSplitCedilla();
  std::size_t run = ContinuationStart(PendingLine, mended);
  if (run && JoinContinuation(run)) return;
  if (run) {
    WriteLine(PendingLine);  // too long to join: its "%" joins it to the next line in TeX
  } else {
    WriteWrapped();
  }
}

// SW writes з and З, which travel under the codes of ç and Ç, as a cedilla over c or C,
// and may split that accent over two lines. Gives true when it mended one.
bool Exporter::MendSplitCedilla() {
  std::size_t len = PendingLine.Length();
  dos::Byte next = InLine.At(1);
  if (len < 2 || PendingLine.Last() != 'c' || PendingLine.At(len - 1) != kBackslash ||
      (next != 'c' && next != 'C'))
    return false;
  PendingLine.Truncate(len - 2);
  PendingLine.Append(kPercent);
  AppendLetter(next == 'c' ? kCedillaSmall : kCedillaCapital);
  ScanPos = 2;
  return true;
}

// Moves the word before the continuation run, and the whole line when the rest of it is
// short, to the front of OutLine; a long head is written as a line of its own. Where the
// line ends in a control word and the next begins with a letter, a blank parts them, as
// the line end did for TeX: "\bf%" and "r}" are "\bf r}", not "\bfr}". Gives false,
// changing nothing, when the joined line could outgrow a line's store, as ScanBound
// reckons what the scan of the rest of InLine adds.
bool Exporter::JoinContinuation(std::size_t run_start) {
  std::size_t blank = 0;  // the last blank before the run; 0 when there is none
  for (std::size_t p = run_start - 1; p >= 1; --p) {
    if (PendingLine.At(p) == kBlank) {
      blank = p;
      break;
    }
  }
  const dos::Byte next = OutLine.Empty() ? InLine.At(ScanPos) : OutLine.At(1);
  const bool part = IsAsciiLetter(next) && EndsInControlWord(PendingLine, run_start);
  const bool long_head = CharPos(PendingLine, blank) >= kLongHead;
  std::size_t carried = run_start - 1 - (long_head ? blank : 0) + part;
  if (carried + OutLine.Length() > kLineSize || !ScanFits(kLineSize - carried - OutLine.Length()))
    return false;
  PendingLine.Truncate(run_start - 1);
  if (part) OutLine.Prepend(dos::AsBytes(" "));
  OutLine.Prepend(PendingLine.Piece(blank + 1, run_start - 1 - blank));
  if (long_head) {
    WriteLine(PendingLine.Piece(1, blank));
  } else {
    OutLine.Prepend(PendingLine.Piece(1, blank));
  }
  return true;
}

// A long line is broken once, at its first blank from position 61 on; a blank inside its
// comment does not count, and a line with no blank to break at is written whole, since
// cutting it would split a word or a control word, or make a comment's tail text. Lengths
// and positions count characters, so that a UTF-8 line breaks where its CP866 form does.
void Exporter::WriteWrapped() {
  std::size_t len = PendingLine.Length();
  std::size_t cut = CharPos(PendingLine, len) < kLongLine
                        ? 0
                        : PendingLine.Find(kBlank, BytePos(PendingLine, kBreakFrom));
  if (std::size_t comment = cut ? CommentStart(PendingLine) : 0; comment && cut > comment) cut = 0;
  if (cut == 0) {
    WriteLine(PendingLine);
    return;
  }
  WriteLine(PendingLine.Piece(1, cut));
  if (cut < len) WriteLine(PendingLine.Piece(cut + 1, len - cut));
}

// A character is a byte that does not continue a UTF-8 sequence; in CP866 every byte is one.
std::size_t Exporter::CharPos(const Line& line, std::size_t pos) const {
  if (OutputForm != Form::kUtf8) return pos;
  std::size_t chars = 0;
  for (std::size_t p = 1; p <= pos && p <= line.Length(); ++p) chars += (line.At(p) & 0xC0) != 0x80;
  return chars;
}

// The byte position where character char_pos begins, or one past the end of the line when
// it holds fewer characters.
std::size_t Exporter::BytePos(const Line& line, std::size_t char_pos) const {
  if (OutputForm != Form::kUtf8) return char_pos;
  std::size_t chars = 0;
  for (std::size_t p = 1; p <= line.Length(); ++p)
    if ((line.At(p) & 0xC0) != 0x80 && ++chars == char_pos) return p;
  return line.Length() + 1;
}

// Walks the control words of line: a backslash after an even run of backslashes, then ASCII
// letters; where a byte of 0x80 or above follows the letters, a blank goes between.
void Exporter::WriteUtf8Line(dos::Bytes line) {
  std::size_t written = 0;
  for (std::size_t i = 0; i < line.size();) {
    if (line[i] != kBackslash) {
      const void* next = std::memchr(line.data() + i, kBackslash, line.size() - i);
      if (!next) break;
      i = static_cast<std::size_t>(static_cast<const dos::Byte*>(next) - line.data());
    }
    std::size_t run = 0;
    while (i + run < line.size() && line[i + run] == kBackslash) ++run;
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
