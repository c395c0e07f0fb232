// RecodeLine and its table of replacement texts, one for each of the 256 byte values.
#include "recode_line.h"

#include <array>
#include <initializer_list>
#include <string_view>

#include "cp866.h"

namespace cyrin {
namespace {

using dos::Byte;
using dos::Bytes;

// A replacement text: 1, 2 or 5 bytes.
struct Replacement {
  Byte size = 1;
  std::array<Byte, 5> bytes{};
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

}  // namespace

Line RecodeLine(Bytes InLine) {
  Line OutLine;
  for (Byte c : InLine) {
    if (!OutLine.Room()) break;  // every later replacement would be dropped
    OutLine.Append(kRecoding[c].View());
  }
  return OutLine;
}

}  // namespace cyrin
