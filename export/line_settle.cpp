// Settling the pending line: the split cedilla, the joins of "%" endings and of a control
// word's argument, the wrap.
#include "line_settle.h"

#include <algorithm>
#include <utility>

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

LineFront::BeforeBlanks FactsOf(const LineFront& f) {
  return {f.last_blank, f.blank_chars, f.backslashes, f.letters, f.control_word};
}
// The front of f's bytes but for the blanks and tabs that they end in.
LineFront WithoutBlanks(const LineFront& f) {
  LineFront cut = f;
  cut.length -= f.blanks;
  cut.chars -= f.blanks;  // each one character
  const LineFront::BeforeBlanks& b = f.before_blanks;
  cut.last_blank = b.last_blank, cut.blank_chars = b.blank_chars, cut.backslashes = b.backslashes;
  cut.letters = b.letters, cut.control_word = b.control_word;
  cut.blanks = 0;
  return cut;
}

// The facts of a LineFront, taken on a byte at a time: f.length grows by one.
void Take(LineFront& f, dos::Byte c, bool utf8) {
  if (!IsBlank(c)) {
    f.blanks = 0;
  } else if (f.blanks++ == 0) {
    f.before_blanks = FactsOf(f);
  }
  ++f.length;
  f.chars += !utf8 || (c & 0xC0) != 0x80;
  if (c == kPercent && f.comment == 0 && f.backslashes % 2 == 0) f.comment = f.length;
  if (c == kBlank) f.last_blank = f.length, f.blank_chars = f.chars;
  if (c == kBackslash) {
    ++f.backslashes;
    f.letters = 0;
  } else if (IsAsciiLetter(c)) {
    if (f.letters++ == 0) f.control_word = f.backslashes % 2 == 1;
    f.backslashes = 0;
  } else {
    f.backslashes = f.letters = 0;
  }
}
void TakeAll(LineFront& f, dos::Bytes text, bool utf8) {
  for (dos::Byte c : text) Take(f, c, utf8);
}

// The position of the "{" or "[" that begins next but for blanks, or 0 where it begins
// otherwise: where a control word's argument would begin.
std::size_t ArgumentStart(const InputLine& next) {
  std::size_t p = 1;
  while (IsBlank(next.At(p))) ++p;
  const dos::Byte c = next.At(p);
  return c == '{' || c == '[' ? p : 0;
}

// One settling: the lines and what they are read with. What pending holds past the front
// that the settling before left (front.length bytes) is looked at as the old rules look,
// from the end back, and as far as the front only: the front's facts stand for the rest.
struct Settling {
  Line*& pending;
  const InputLine& next;
  Line*& out;
  const Scanner& scanner;
  LineFront& front;  // of *pending's first bytes; then of *out
  Settled result;
  std::size_t comment = 0;  // pending's comment, once ContinuationStart has found it

  bool Utf8() const { return scanner.Configured().form == Form::kUtf8; }
  void Write(dos::Bytes piece) { result.write[result.lines++] = piece; }
  dos::Byte At(std::size_t p) const { return pending->At(p); }

  // The run of backslashes before position end (at most one past the front's end).
  std::size_t BackslashesBefore(std::size_t end) const {
    std::size_t n = 0;
    while (end - n > front.length + 1 && At(end - n - 1) == kBackslash) ++n;
    return end - n == front.length + 1 ? n + front.backslashes : n;
  }
  // The first "%" of pending that begins a comment, or 0.
  std::size_t Comment() const {
    if (front.comment) return front.comment;
    for (std::size_t at = pending->Find(kPercent, front.length + 1); at;
         at = pending->Find(kPercent, at + 1))
      if (BackslashesBefore(at) % 2 == 0) return at;
    return 0;
  }
  // The characters of positions from to to, as the output form counts them.
  std::size_t Chars(std::size_t from, std::size_t to) const {
    if (!Utf8()) return to + 1 - from;
    std::size_t n = 0;
    for (std::size_t p = from; p <= to; ++p) n += (At(p) & 0xC0) != 0x80;
    return n;
  }
  // The facts of pending's first end bytes, from the front's and from a look back over the
  // rest: as far as the last blank, and as far as the letters and backslashes it ends in.
  LineFront FrontOf(std::size_t end) {
    if (front.length > end)
      front = front.length - front.blanks == end ? WithoutBlanks(front) : LineFront{};
    LineFront f = front;
    f.length = end;
    f.comment = comment && comment <= end ? comment : 0;
    std::size_t blank = end;
    while (blank > front.length && At(blank) != kBlank) --blank;
    if (blank > front.length) {
      f.last_blank = blank;
      f.blank_chars = front.chars + Chars(front.length + 1, blank);
    }
    f.chars = front.chars + Chars(front.length + 1, end);
    std::size_t letters = 0;
    while (end - letters > front.length && IsAsciiLetter(At(end - letters))) ++letters;
    if (end - letters > front.length) {  // the run begins after the front
      f.letters = letters;
      f.control_word = letters && BackslashesBefore(end - letters + 1) % 2 == 1;
      f.backslashes = letters ? 0 : BackslashesBefore(end + 1);
    } else if (letters) {  // it goes on into the front, or begins there
      f.control_word = front.letters ? front.control_word : front.backslashes % 2 == 1;
      f.letters = front.letters + letters;
      f.backslashes = 0;
    }
    std::size_t blanks = 0;
    while (end - blanks > front.length && IsBlank(At(end - blanks))) ++blanks;
    if (end - blanks > front.length) {  // the run begins after the front
      f.blanks = blanks;
      // The bytes before the run end in no blank: that look takes no further one.
      if (blanks) f.before_blanks = FactsOf(FrontOf(end - blanks));
    } else if (blanks) {  // it goes on into the front, or begins there
      f.before_blanks = front.blanks ? front.before_blanks : FactsOf(front);
      f.blanks = front.blanks + blanks;
    }
    return f;
  }

  // SW writes з and З, which travel under the codes of ç and Ç, as a cedilla over c or C,
  // and may split that accent over two lines. Gives true when it mended one.
  bool MendSplitCedilla() {
    const std::size_t len = pending->Length();
    const dos::Byte first = next.At(1);
    if (len < 2 || pending->Last() != 'c' || pending->At(len - 1) != kBackslash ||
        (first != 'c' && first != 'C'))
      return false;
    pending->Truncate(len - 2);
    if (front.length > len - 2) front = {};
    pending->Append(kPercent);
    scanner.AppendLetter(*out, first == 'c' ? kCedillaSmall : kCedillaCapital);
    result.scan_from = 2;
    return true;
  }

  // The position of the first "%" of the continuation run that ends pending, or 0 when
  // there is none. A "%" after an odd number of backslashes is TeX's percent sign, and a
  // "%" inside a comment is the comment's own text (SW boxes its comment banners with
  // them): neither is a continuation. The last "%" counts all the same when the
  // split-cedilla mend has put it there.
  std::size_t ContinuationStart(bool last_is_ours) {
    const Line& line = *pending;
    std::size_t len = line.Length();
    if (len == 0 || line.Last() != kPercent) return 0;
    comment = Comment();
    if (last_is_ours) {
      std::size_t start = len;
      while (start > 1 && line.At(start - 1) == kPercent) --start;
      return comment && comment < start ? len : std::max(start, comment);
    }
    if (comment == 0) return 0;  // every "%" of the run is a percent sign
    for (std::size_t p = comment; p <= len; ++p)
      if (line.At(p) != kPercent) return 0;  // the run is inside a comment
    return comment;
  }

  // Moves the word before run_start (a continuation run, or the end of the line but for its
  // blanks), and the whole line when the rest of it is short, to the front of out; a long
  // head is written as a line of its own. Where the line ends in a control word and the next
  // begins with a letter, a blank parts them, as the line end did for TeX: "\bf%" and "r}"
  // are "\bf r}", not "\bfr}". Gives false, changing nothing, when the joined line could
  // outgrow a line's store, as the scanner reckons what the scan of the rest of the next
  // line adds.
  bool JoinContinuation(std::size_t run_start) {
    const LineFront before = FrontOf(run_start - 1);
    const std::size_t blank = before.last_blank;  // the last blank before the run, or 0
    const dos::Byte after = out->Empty() ? next.At(result.scan_from) : out->At(1);
    const bool part = IsAsciiLetter(after) && before.letters && before.control_word;
    const bool long_head = before.blank_chars >= kLongHead;
    const std::size_t carried = run_start - 1 - (long_head ? blank : 0) + part;
    if (carried + out->Length() > kLineSize ||
        !scanner.Fits(next, result.scan_from, kLineSize - carried - out->Length()))
      return false;
    pending->Truncate(run_start - 1);
    if (long_head) {
      // The word goes in front of what out holds; the head is written from pending.
      if (part) out->Prepend(dos::AsBytes(" "));
      out->Prepend(pending->Piece(blank + 1, run_start - 1 - blank));
      Write(pending->Piece(1, blank));
      front = {};
      TakeAll(front, *out, Utf8());
      return true;
    }
    // The whole line is carried: it stays where it is, and what out holds follows it.
    front = before;
    if (part) {
      pending->Append(kBlank);
      Take(front, kBlank, Utf8());
    }
    pending->Append(*out);
    TakeAll(front, *out, Utf8());
    std::swap(pending, out);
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
    std::size_t end = pending->Length();
    while (end && IsBlank(At(end))) --end;
    if (end >= 5 && pending->HasAt(end - 4, "\\verb")) return false;
    // The control word and the comment are looked for as the join looks: back to the
    // front, whose facts stand for the rest of a line that joins have grown.
    const LineFront before = FrontOf(end);
    if (!before.letters || !before.control_word || (comment = Comment()) != 0) return false;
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
    const Line& line = *pending;
    const std::size_t len = line.Length();
    std::size_t cut = scanner.CharPos(line, len) < kLongLine
                          ? 0
                          : line.Find(kBlank, scanner.BytePos(line, kBreakFrom));
    if (std::size_t comment = cut ? CommentStart(line) : 0; comment && cut > comment) cut = 0;
    if (cut == 0) {
      Write(line);
      return;
    }
    Write(line.Piece(1, cut));
    if (cut < len) Write(line.Piece(cut + 1, len - cut));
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

Settled Further(Line*& pending, const InputLine& next, Line*& out, const Scanner& scanner,
                SettleState& state) {
  LineFront& front = state.front;
  Settling s{pending, next, out, scanner, front, {}};
  const bool mended = s.MendSplitCedilla();
  const std::size_t run = s.ContinuationStart(mended);
  if (run && s.JoinContinuation(run)) return s.result;
  if (!run && !state.in_verbatim && s.JoinArgument()) return s.result;
  if (run) {
    s.Write(*pending);  // too long to join: its "%" joins it to the next line in TeX
  } else {
    s.WriteWrapped();
  }
  front = {};
  TakeAll(front, *out, s.Utf8());
  return s.result;
}

}  // namespace settle
}  // namespace cyrout
