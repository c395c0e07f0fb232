// Settling the pending line: the split cedilla, the joins of "%" endings and of a control
// word's argument, the wrap.
#include "line_settle.h"

#include <algorithm>

namespace cyrout {
namespace {

constexpr dos::Byte kBlank = ' ', kPercent = '%', kBackslash = '\\';
constexpr dos::Byte kCedillaSmall = 0xA7, kCedillaCapital = 0x87;  // з З in CP866

using settle::kLongLine;
constexpr std::size_t kBreakFrom = 61;  // the first position where a break may stand
constexpr std::size_t kLongHead = 51;   // a head this long is written, not joined

constexpr bool IsBlank(dos::Byte c) {
  return c == kBlank || c == '\t';
}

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

// The position of the "{" or "[" that begins next but for blanks, or 0 where it begins
// otherwise: where a control word's argument would begin.
std::size_t ArgumentStart(const InputLine& next) {
  std::size_t p = 1;
  while (IsBlank(next.At(p))) ++p;
  const dos::Byte c = next.At(p);
  return c == '{' || c == '[' ? p : 0;
}

// One settling: the lines and what they are read with.
struct Settling {
  Line& pending;
  const InputLine& next;
  Line& out;
  const Scanner& scanner;
  Settled result;

  void Write(dos::Bytes piece) { result.write[result.lines++] = piece; }

  // SW writes з and З, which travel under the codes of ç and Ç, as a cedilla over c or C,
  // and may split that accent over two lines. Gives true when it mended one.
  bool MendSplitCedilla() {
    const std::size_t len = pending.Length();
    const dos::Byte first = next.At(1);
    if (len < 2 || pending.Last() != 'c' || pending.At(len - 1) != kBackslash ||
        (first != 'c' && first != 'C'))
      return false;
    pending.Truncate(len - 2);
    pending.Append(kPercent);
    scanner.AppendLetter(out, first == 'c' ? kCedillaSmall : kCedillaCapital);
    result.scan_from = 2;
    return true;
  }

  // Moves the word before run_start (a continuation run, or the end of the line but for its
  // blanks), and the whole line when the rest of it is short, to the front of out; a long
  // head is written as a line of its own. Where the line ends in a control word and the next
  // begins with a letter, a blank parts them, as the line end did for TeX: "\bf%" and "r}"
  // are "\bf r}", not "\bfr}". Gives false, changing nothing, when the joined line could
  // outgrow a line's store, as the scanner reckons what the scan of the rest of the next
  // line adds.
  bool JoinContinuation(std::size_t run_start) {
    std::size_t blank = 0;  // the last blank before the run; 0 when there is none
    for (std::size_t p = run_start - 1; p >= 1; --p) {
      if (pending.At(p) == kBlank) {
        blank = p;
        break;
      }
    }
    const dos::Byte after = out.Empty() ? next.At(result.scan_from) : out.At(1);
    const bool part = IsAsciiLetter(after) && EndsInControlWord(pending, run_start);
    const bool long_head = scanner.CharPos(pending, blank) >= kLongHead;
    const std::size_t carried = run_start - 1 - (long_head ? blank : 0) + part;
    if (carried + out.Length() > kLineSize ||
        !scanner.Fits(next, result.scan_from, kLineSize - carried - out.Length()))
      return false;
    pending.Truncate(run_start - 1);
    if (part) out.Prepend(dos::AsBytes(" "));
    out.Prepend(pending.Piece(blank + 1, run_start - 1 - blank));
    if (long_head) {
      Write(pending.Piece(1, blank));
    } else {
      out.Prepend(pending.Piece(1, blank));
    }
    return true;
  }

  // A control word that ends the line but for blanks, and the argument that the next line
  // begins with: TeX skips the line end after a control word and the blanks on both sides
  // of it, so the two join exactly, and a LaTeX reader that looks for an argument on the
  // same line only (pandoc's) finds it there. Not in a comment, and not after \verb, whose
  // delimiter the line end is.
  bool JoinArgument() {
    const std::size_t open = ArgumentStart(next);
    if (open == 0) return false;
    std::size_t end = pending.Length();
    while (end && IsBlank(pending.At(end))) --end;
    if (!EndsInControlWord(pending, end + 1) || CommentStart(pending) ||
        (end >= 5 && pending.HasAt(end - 4, "\\verb")))
      return false;
    result.scan_from = open;
    if (JoinContinuation(end + 1)) return true;
    result.scan_from = 1;
    return false;
  }

  // A long line is broken once, at its first blank from position 61 on; a blank inside its
  // comment does not count, and a line with no blank to break at is written whole, since
  // cutting it would split a word or a control word, or make a comment's tail text.
  // Lengths and positions count characters, so that a UTF-8 line breaks where its CP866
  // form does.
  void WriteWrapped() {
    const std::size_t len = pending.Length();
    std::size_t cut = scanner.CharPos(pending, len) < kLongLine
                          ? 0
                          : pending.Find(kBlank, scanner.BytePos(pending, kBreakFrom));
    if (std::size_t comment = cut ? CommentStart(pending) : 0; comment && cut > comment) cut = 0;
    if (cut == 0) {
      Write(pending);
      return;
    }
    Write(pending.Piece(1, cut));
    if (cut < len) Write(pending.Piece(cut + 1, len - cut));
  }
};

}  // namespace

namespace settle {

// Whether what follows line is inside a verbatim environment, given whether line began
// inside one: a line that begins with "\begin{verbatim}" or "\end{verbatim}" (but for
// blanks; "verbatim*" as well) opens or closes it, and any other line leaves it as it was,
// so that a line met again as the head of a join gives the same. The markers are looked
// for where they stand in a paper, at the start of their lines: at every line, a look
// along the whole line would cost the settling a third more.
bool InVerbatimAfter(const Line& line, bool before) {
  std::size_t p = 1;
  while (IsBlank(line.At(p))) ++p;
  if (line.At(p) != kBackslash) return before;
  constexpr std::string_view kBegin = "\\begin{verbatim", kEnd = "\\end{verbatim";
  // One look at the letter of each that "verbatim" begins with first: lines of "\begin{"
  // and "\end{" are many.
  const bool begin = line.At(p + 7) == 'v' && line.HasAt(p, kBegin);
  if (!begin && !(line.At(p + 5) == 'v' && line.HasAt(p, kEnd))) return before;
  std::size_t close = p + (begin ? kBegin : kEnd).size();
  if (line.At(close) == '*') ++close;
  return line.At(close) == '}' ? begin : before;
}

Settled Further(Line& pending, const InputLine& next, Line& out, const Scanner& scanner,
                const SettleState& state) {
  Settling s{pending, next, out, scanner, {}};
  const bool mended = s.MendSplitCedilla();
  const std::size_t run = ContinuationStart(pending, mended);
  if (run && s.JoinContinuation(run)) return s.result;
  if (run) {
    s.Write(pending);  // too long to join: its "%" joins it to the next line in TeX
  } else if (state.in_verbatim || !s.JoinArgument()) {
    s.WriteWrapped();
  }
  return s.result;
}

}  // namespace settle
}  // namespace cyrout
