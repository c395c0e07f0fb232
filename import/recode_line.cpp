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
struct Replacement {
  Byte size = 1;
  std::array<Byte, kLongestForm> bytes{};
  constexpr Bytes View() const { return {bytes.data(), size}; }
};

// The CP866 letter ranges and how far each moves (modulo 256) to reach its CP1251 codes.
struct LetterRange {
  Byte first, last, shift;
};
constexpr LetterRange kLetterRanges[] = {
    {0x80, 0x9F, 0x40},                 // А..Я -> 0xC0..0xDF
    {0xA0, 0xAF, 0x40},                 // а..п -> 0xE0..0xEF
    {0xE0, 0xEF, 0x10},                 // р..я -> 0xF0..0xFF
    {0xF0, 0xF0, 0x100 + 0xA8 - 0xF0},  // Ё -> 0xA8
    {0xF1, 0xF1, 0x100 + 0xB8 - 0xF1},  // ё -> 0xB8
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

// The walk. Every byte is taken by the letter ranges alone, and the substitute letters
// are noted, in a loop without branches that the compiler does a block at a time in vector
// registers; a block without substitute letters goes out whole, and the first substitute
// letter of a block goes through the table. The table stays the rule: the ranges give what
// it gives for every other byte (checked below).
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

constexpr std::size_t kBlock = 16;

// The first set flag of a block, or kBlock.
std::size_t FirstSet(const Byte (&flags)[kBlock]) {
  for (std::size_t i = 0; i < kBlock; i += 8)
    if (std::size_t k = dos::FirstSetOfEight(flags + i); k < 8) return i + k;
  return kBlock;
}

}  // namespace

void RecodeLine(const Byte* p, std::size_t n, Line& OutLine) {
  OutLine.Clear();
  std::size_t i = 0;
  while (i < n && OutLine.Room()) {
    while (i + kBlock <= n && OutLine.Room() >= kBlock) {
      Byte shifted[kBlock], substitute[kBlock];
      for (std::size_t k = 0; k < kBlock; ++k) {
        shifted[k] = Shifted(p[i + k]);
        substitute[k] = IsSubstitute(p[i + k]);
      }
      const std::size_t run = FirstSet(substitute);
      std::memcpy(OutLine.End(), shifted, kBlock);
      OutLine.Grow(run);
      i += run;
      if (run < kBlock) break;
    }
    if (i < n) OutLine.Append(kRecoding[p[i++]].View());  // cut at the store's end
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
