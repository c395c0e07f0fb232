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
// The bytes first and the whole in eight, so that a replacement is copied as one word.
struct alignas(8) Replacement {
  std::array<Byte, kLongestForm> bytes{};
  Byte size = 1;
  constexpr Bytes View() const { return {bytes.data(), size}; }
};
static_assert(sizeof(Replacement) == 8);

// The CP866 letter ranges and how far each moves (modulo 256) to reach its CP1251 codes.
struct LetterRange {
  Byte first, last, shift;
};
constexpr LetterRange kLetterRanges[] = {
    {0x80, 0xAF, 0x40},  // А..Я а..п -> 0xC0..0xEF: one run in both, one test for a block
    {0xE0, 0xEF, 0x10},  // р..я -> 0xF0..0xFF
};

// Ё and ё stand apart from the runs in both code pages.
struct LoneLetter {
  Byte letter, cp1251;
};
constexpr LoneLetter kLoneLetters[] = {{0xF0, 0xA8}, {0xF1, 0xB8}};  // Ё ё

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
  return {{static_cast<Byte>(b)}, 1};
}

constexpr Replacement Form(std::string_view text) {
  Replacement r{{}, static_cast<Byte>(text.size())};
  for (std::size_t i = 0; i < text.size(); ++i) r.bytes[i] = static_cast<Byte>(text[i]);
  return r;
}

// Byte b is replaced by kRecoding[b]: itself, unless a letter range moves it or it is Ё, ё
// or one of the four substitute letters.
constexpr std::array<Replacement, 256> kRecoding = [] {
  std::array<Replacement, 256> t{};
  for (unsigned b = 0; b < 256; ++b) t[b] = Single(b);
  for (const LetterRange& r : kLetterRanges)
    for (unsigned b = r.first; b <= r.last; ++b) t[b] = Single(b + r.shift);
  for (const LoneLetter& l : kLoneLetters) t[l.letter] = Single(l.cp1251);
  for (const Substitute& s : kSubstitutes) t[s.letter] = Form(s.form);
  return t;
}();

// The CP1251 code of a Russian letter's code point: А..я are U+0410..U+044F and CP1251
// 0xC0..0xFF in one run; Ё and ё stand apart in both.
constexpr unsigned Cp1251Letter(unsigned cp) {
  return cp == 0x401 ? 0xA8 : cp == 0x451 ? 0xB8 : 0xC0 + (cp - 0x410);
}

// The table against the letter convention, letter by letter through Unicode (CP866 has the
// letters in two runs): all 66 Russian letters, four of them under substitute forms.
constexpr bool FollowsLetterConvention() {
  struct Run {
    unsigned first, last;
  };
  constexpr Run kRussian[] = {{0x401, 0x401}, {0x410, 0x44F}, {0x451, 0x451}};  // Ё А..я ё
  int letters = 0, substitutes = 0;
  for (const Run& run : kRussian) {
    for (unsigned cp = run.first; cp <= run.last; ++cp, ++letters) {
      const Replacement& r = kRecoding[dos::Cp866Letter(cp)];
      unsigned cp1251 = Cp1251Letter(cp);
      bool substitute = cp1251 == 0xD7 || cp1251 == 0xDE || cp1251 == 0xF7 || cp1251 == 0xFE;
      if (substitute) {
        ++substitutes;
        if (r.size == 1 && r.bytes[0] == cp1251) return false;
      } else if (r.size != 1 || r.bytes[0] != cp1251) {
        return false;
      }
    }
  }
  return letters == 66 && substitutes == 4;
}
static_assert(FollowsLetterConvention());

// Everything but the 66 letters passes unchanged, and every replacement has 1, 2 or 5 bytes.
constexpr bool OnlyLettersChange() {
  int changed = 0;
  for (unsigned b = 0; b < 256; ++b) {
    const Replacement& r = kRecoding[b];
    if (r.size != 1 && r.size != 2 && r.size != 5) return false;
    if (r.size != 1 || r.bytes[0] != b) ++changed;
  }
  return changed == 66;
}
static_assert(OnlyLettersChange());

// The four forms byte for byte, as the export filter reads them back.
constexpr bool Is(const Replacement& r, std::initializer_list<Byte> bytes) {
  return Bytes(bytes.begin(), bytes.size()) == r.View();
}
static_assert(Is(kRecoding[0x97], {0x21, 0x60}) &&
              Is(kRecoding[0x9E], {0x5C, 0x79, 0x65, 0x6E, 0x20}) &&
              Is(kRecoding[0xE7], {0x3F, 0x60}) && Is(kRecoding[0xEE], {0x7F}));

// The walk, a piece of the line at a time, in two passes. The first takes every byte by
// the letter ranges alone and notes the exceptions (the substitute letters, Ё and ё), in a
// loop without branches that the compiler does many bytes at a time in vector registers.
// The second copies the runs between exceptions from the first and puts each exception's
// replacement after its run, up to the cut. The table stays the rule: the ranges give what
// it gives for every other byte (checked below).
// 1 or 0: ORs of compares are what vector registers do. (Spelt as equalities with all six
// letters, the compiler makes a bit test of 64-bit words of them, which it cannot do in
// vector registers: Ё and ё are tried as the pair they are.)
constexpr Byte IsException(Byte b) {
  Byte hit = 0;
  for (const Substitute& s : kSubstitutes) hit |= b == s.letter;
  return hit | ((b & 0xFE) == kLoneLetters[0].letter);
}
static_assert(std::size(kLoneLetters) == 2 && kLoneLetters[0].letter == 0xF0 &&
              kLoneLetters[1].letter == 0xF1);

// Each range test is one add and one signed compare of bytes, the range moved to the
// bottom of the signed bytes, and its shift is taken by a mask: a handful of vector
// instructions for a block.
constexpr Byte Shifted(Byte b) {
  Byte shift = 0;
  for (const LetterRange& r : kLetterRanges) {
    auto moved = static_cast<signed char>(static_cast<Byte>(b + 0x80 - r.first));
    auto top = static_cast<signed char>(static_cast<Byte>(0x80 + r.last - r.first));
    shift += static_cast<Byte>(-static_cast<Byte>(moved <= top) & r.shift);
  }
  return static_cast<Byte>(b + shift);
}

constexpr bool ShiftIsTheTable() {
  for (unsigned b = 0; b < 256; ++b) {
    Byte c = static_cast<Byte>(b);
    if (!IsException(c) && !Is(kRecoding[c], {Shifted(c)})) return false;
  }
  return true;
}
static_assert(ShiftIsTheTable());

constexpr std::size_t kBlock = 16;
constexpr std::size_t kShortLine = 8;  // shorter lines go byte by byte, straight into a buffer

}  // namespace

std::size_t RecodeLine(const Byte* p, std::size_t n, Byte* out) {
  static_assert(kBlock + sizeof(Replacement) <= kRecodeSlack);
  Byte* o = out;
  if (n < kShortLine) {  // a block would cost more than the bytes
    for (std::size_t i = 0; i < n; ++i) {
      const Replacement& r = kRecoding[p[i]];
      std::memcpy(o, &r, sizeof r);  // the bytes past the replacement are scratch
      o += r.size;
    }
    return static_cast<std::size_t>(o - out);
  }
  for (std::size_t i = 0; i < n;) {
    Byte shifted[kBlock], exception[kBlock];
    for (std::size_t k = 0; k < kBlock; ++k) {
      shifted[k] = Shifted(p[i + k]);
      exception[k] = IsException(p[i + k]);
    }
    // The run before the first exception or the end of the line, and that exception's
    // replacement, taken without a branch: where the run ends otherwise, the replacement
    // goes into the scratch past the result and is written over.
    const std::size_t run = std::min(dos::FirstSetOf(exception), n - i);
    const bool form = run < kBlock && run < n - i;
    const Replacement& r = kRecoding[p[i + run]];
    std::memcpy(o, shifted, kBlock);
    std::memcpy(o + run, &r, sizeof r);
    o += run + (form ? r.size : 0);
    i += run + form;
  }
  return static_cast<std::size_t>(o - out);
}

// A line from elsewhere has no bytes to spare after it: it goes through the same walk a
// piece at a time, copied into a store that has them, and is cut at the line's store.
void RecodeLine(const Byte* p, std::size_t n, Line& OutLine) {
  constexpr std::size_t kPiece = 4096;
  Byte in[kPiece + kRecodeSlack], out[kLongestForm * kPiece + kRecodeSlack];
  OutLine.Clear();
  for (std::size_t at = 0; at < n && OutLine.Room(); at += kPiece) {
    const std::size_t m = std::min(kPiece, n - at);
    std::memcpy(in, p + at, m);
    std::memset(in + m, 0, kRecodeSlack);  // read, never used
    OutLine.Append(Bytes(out, RecodeLine(in, m, out)));
  }
}

void RecodeLine(const Line& InLine, Line& OutLine) {
  RecodeLine(InLine.Data(), InLine.Length(), OutLine);
}

Line RecodeLine(Bytes InLine) {
  Line in(InLine), OutLine;
  RecodeLine(in, OutLine);
  return OutLine;
}

}  // namespace cyrin
