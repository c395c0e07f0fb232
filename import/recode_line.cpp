// RecodeLine and its table of replacement texts, one for each of the 256 byte values.
#include "recode_line.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>

#include "byte_flags.h"
#include "cp866.h"

namespace cyrin {
namespace {

using dos::Byte;
using dos::Bytes;

// A replacement text: 1, 2 or 5 bytes.
constexpr std::size_t kLongestForm = 5;
struct Replacement {
  Byte size = 1;
  std::array<Byte, kLongestForm> bytes{};
  constexpr Bytes View() const { return {bytes.data(), size}; }
};

// The CP866 letter ranges and how far each moves to reach its CP1251 codes.
struct LetterRange {
  Byte first, last, shift;
};
constexpr LetterRange kLetterRanges[] = {
    {0x80, 0x9F, 0x40},  // А..Я -> 0xC0..0xDF
    {0xA0, 0xAF, 0x40},  // а..п -> 0xE0..0xEF
    {0xE0, 0xEF, 0x10},  // р..я -> 0xF0..0xFF
};

// SW takes the CP1251 codes of these four letters for something other than text, so they
// travel under substitute codes, written in the forms that SW's files carry them in.
struct Substitute {
  Byte letter;            // CP866
  std::string_view form;  // what is written instead
};
constexpr Substitute kSubstitutes[] = {
    {0x97, "!`"},      // Ч, substitute code 0xA1
    {0x9E, "\\yen "},  // Ю, substitute code 0xA5; the blank ends the control word
    {0xE7, "?`"},      // ч, substitute code 0xBF
    {0xEE, "\x7F"},    // ю, substitute code 0x7F, the raw byte itself
};

constexpr Replacement Single(unsigned b) {
  return {1, {static_cast<Byte>(b)}};
}

constexpr Replacement Form(std::string_view text) {
  Replacement r{static_cast<Byte>(text.size()), {}};
  for (std::size_t i = 0; i < text.size(); ++i) r.bytes[i] = static_cast<Byte>(text[i]);
  return r;
}

// Byte b is replaced by kRecoding[b]: itself, unless a letter range moves it or it is one
// of the four substitute letters.
constexpr std::array<Replacement, 256> kRecoding = [] {
  std::array<Replacement, 256> t{};
  for (unsigned b = 0; b < 256; ++b) t[b] = Single(b);
  for (const LetterRange& r : kLetterRanges)
    for (unsigned b = r.first; b <= r.last; ++b) t[b] = Single(b + r.shift);
  for (const Substitute& s : kSubstitutes) t[s.letter] = Form(s.form);
  return t;
}();

// The table against the letter convention, letter by letter through Unicode: А..я are
// U+0410..U+044F and CP1251 0xC0..0xFF in one run, CP866 in two.
constexpr bool FollowsLetterConvention() {
  int substitutes = 0;
  for (unsigned cp = 0x410; cp <= 0x44F; ++cp) {
    const Replacement& r = kRecoding[dos::Cp866Letter(cp)];
    unsigned cp1251 = 0xC0 + (cp - 0x410);
    bool substitute = cp1251 == 0xD7 || cp1251 == 0xDE || cp1251 == 0xF7 || cp1251 == 0xFE;
    if (substitute) {
      ++substitutes;
      if (r.size == 1 && r.bytes[0] == cp1251) return false;
    } else if (r.size != 1 || r.bytes[0] != cp1251) {
      return false;
    }
  }
  return substitutes == 4;
}
static_assert(FollowsLetterConvention());

// Everything but the 64 letters passes unchanged, and every replacement has 1, 2 or 5 bytes.
constexpr bool OnlyLettersChange() {
  int changed = 0;
  for (unsigned b = 0; b < 256; ++b) {
    const Replacement& r = kRecoding[b];
    if (r.size != 1 && r.size != 2 && r.size != 5) return false;
    if (r.size != 1 || r.bytes[0] != b) ++changed;
  }
  return changed == 64;
}
static_assert(OnlyLettersChange());

// The four forms byte for byte, as the export filter reads them back.
constexpr bool Is(const Replacement& r, std::initializer_list<Byte> bytes) {
  return Bytes(bytes.begin(), bytes.size()) == r.View();
}
static_assert(Is(kRecoding[0x97], {0x21, 0x60}) &&
              Is(kRecoding[0x9E], {0x5C, 0x79, 0x65, 0x6E, 0x20}) &&
              Is(kRecoding[0xE7], {0x3F, 0x60}) && Is(kRecoding[0xEE], {0x7F}));

// The walk, in two passes. The first takes every byte by the letter ranges alone and notes
// the substitute letters, in a loop without branches that the compiler does many bytes at a
// time in vector registers. The second copies the runs between substitute letters from the
// first and puts each one's form after its run, up to the cut. The table stays the rule:
// the ranges give what it gives for every other byte (checked below).
constexpr Byte IsSubstitute(Byte b) {  // 1 or 0: ORs of bytes are what vector registers do
  Byte hit = 0;
  for (const Substitute& s : kSubstitutes) hit |= b == s.letter;
  return hit;
}

constexpr Byte Shifted(Byte b) {
  unsigned shift = 0;
  for (const LetterRange& r : kLetterRanges) shift += b >= r.first && b <= r.last ? r.shift : 0;
  return static_cast<Byte>(b + shift);
}

constexpr bool ShiftIsTheTable() {
  for (unsigned b = 0; b < 256; ++b) {
    Byte c = static_cast<Byte>(b);
    if (!IsSubstitute(c) && !Is(kRecoding[c], {Shifted(c)})) return false;
  }
  return true;
}
static_assert(ShiftIsTheTable());

// The first pass, over the first n bytes of a line in whole blocks of kBlock bytes: their
// shifted bytes into shifted, their substitute flags into substitute. In whole blocks it
// leaves the compiler no remainder to do byte by byte; what it takes past the line's end
// is never used.
constexpr std::size_t kBlock = 16;
constexpr std::size_t kStore = (kLineSize + kBlock - 1) / kBlock * kBlock;

void ShiftLetters(const Byte (&in)[kStore], std::size_t n, Byte* shifted, Byte* substitute) {
  const std::size_t blocks = (n + kBlock - 1) / kBlock * kBlock;
  for (std::size_t i = 0; i < blocks; ++i) {
    shifted[i] = Shifted(in[i]);
    substitute[i] = IsSubstitute(in[i]);
  }
}

// The first position at or after i whose flag is set. A set flag must stand at or after i,
// and eight bytes must be readable from every position before it.
std::size_t NextSet(const Byte* flags, std::size_t i) {
  for (;; i += 8)
    if (std::size_t k = dos::FirstSetOfEight(flags + i); k < 8) return i + k;
}

// OutLine := the n bytes at p, n at most kLineSize. (Assign would do, but the compiler
// turns its copy of at most 100 bytes into a string instruction that is slow to start.)
void Hand(Line& OutLine, const Byte* p, std::size_t n) {
  OutLine.Clear();
  std::memcpy(OutLine.End(), p, n);
  OutLine.Grow(n);
}

}  // namespace

void RecodeLine(const Line& InLine, Line& OutLine) {
  const std::size_t n = InLine.Length();
  Byte line[kStore];  // the line's whole store (always initialised), then zeros
  std::memcpy(line, InLine.Data(), kLineSize);
  std::memset(line + kLineSize, 0, kStore - kLineSize);
  Byte shifted[kStore], substitute[kStore + 8];
  ShiftLetters(line, n, shifted, substitute);
  substitute[n] = 1;  // stops every search at the end of the line
  std::memset(substitute + n + 1, 0, 7);
  std::size_t next = NextSet(substitute, 0);
  if (next == n) return Hand(OutLine, shifted, n);

  // The runs and the forms, up to the cut, into a buffer with room to spare past the cut,
  // so that both go in whole words of eight bytes and five.
  Byte out[kLineSize + 16];
  std::size_t len = 0;
  for (std::size_t i = 0; i < n && len < kLineSize; i = next + 1, next = NextSet(substitute, i)) {
    const std::size_t run = std::min(next - i, kLineSize - len);
    for (std::size_t k = 0; k < run; k += 8) std::memcpy(out + len + k, shifted + i + k, 8);
    len += run;
    if (next == n || len == kLineSize) break;
    const Replacement& form = kRecoding[line[next]];
    std::memcpy(out + len, form.bytes.data(), kLongestForm);
    len += form.size;
  }
  // The whole store in one copy of fixed length (past the cut the buffer holds whatever it
  // holds, and nothing reads a short string past its length).
  OutLine.Clear();
  std::memcpy(OutLine.End(), out, kLineSize);
  OutLine.Grow(std::min(len, kLineSize));
}

Line RecodeLine(Bytes InLine) {
  // Every replacement has at least one byte: bytes past the 100th never count.
  Line in(InLine), OutLine;
  RecodeLine(in, OutLine);
  return OutLine;
}

}  // namespace cyrin
