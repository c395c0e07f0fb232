// The two 8-bit code pages the filters speak, as Unicode: CP866 (DOS) and CP1251 (the codes
// under which SW carries Russian text). Bytes below 0x80 are ASCII in both. Tables of the
// upper half, 16 to a row; the reverse look-ups are built from them at compile time.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "short_string.h"

namespace dos {

// The code point of each byte 0x80..0xFF; row labels are the high bytes.
inline constexpr char32_t kCp866Upper[128] = {
    /* 80 */ 0x0410, 0x0411, 0x0412, 0x0413,
    0x0414,          0x0415, 0x0416, 0x0417,  // А..З
    /* 88 */ 0x0418, 0x0419, 0x041A, 0x041B,
    0x041C,          0x041D, 0x041E, 0x041F,  // И..П
    /* 90 */ 0x0420, 0x0421, 0x0422, 0x0423,
    0x0424,          0x0425, 0x0426, 0x0427,  // Р..Ч
    /* 98 */ 0x0428, 0x0429, 0x042A, 0x042B,
    0x042C,          0x042D, 0x042E, 0x042F,  // Ш..Я
    /* A0 */ 0x0430, 0x0431, 0x0432, 0x0433,
    0x0434,          0x0435, 0x0436, 0x0437,  // а..з
    /* A8 */ 0x0438, 0x0439, 0x043A, 0x043B,
    0x043C,          0x043D, 0x043E, 0x043F,  // и..п
    /* B0 */ 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524,          0x2561, 0x2562, 0x2556,  // ░▒▓│┤╡╢╖
    /* B8 */ 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D,          0x255C, 0x255B, 0x2510,  // ╕╣║╗╝╜╛┐
    /* C0 */ 0x2514, 0x2534, 0x252C, 0x251C,
    0x2500,          0x253C, 0x255E, 0x255F,  // └┴┬├─┼╞╟
    /* C8 */ 0x255A, 0x2554, 0x2569, 0x2566,
    0x2560,          0x2550, 0x256C, 0x2567,  // ╚╔╩╦╠═╬╧
    /* D0 */ 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558,          0x2552, 0x2553, 0x256B,  // ╨╤╥╙╘╒╓╫
    /* D8 */ 0x256A, 0x2518, 0x250C, 0x2588,
    0x2584,          0x258C, 0x2590, 0x2580,  // ╪┘┌█▄▌▐▀
    /* E0 */ 0x0440, 0x0441, 0x0442, 0x0443,
    0x0444,          0x0445, 0x0446, 0x0447,  // р..ч
    /* E8 */ 0x0448, 0x0449, 0x044A, 0x044B,
    0x044C,          0x044D, 0x044E, 0x044F,  // ш..я
    /* F0 */ 0x0401, 0x0451, 0x0404, 0x0454,
    0x0407,          0x0457, 0x040E, 0x045E,  // ЁёЄєЇїЎў
    /* F8 */ 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x2116,          0x00A4, 0x25A0, 0x00A0,  // °∙·√№¤■, no-break space
};

// 0x98 is empty in CP1251; SW shows it as the small tilde of its own code page, and so it is
// read here.
inline constexpr char32_t kCp1251Upper[128] = {
    /* 80 */ 0x0402, 0x0403, 0x201A, 0x0453,
    0x201E,          0x2026, 0x2020, 0x2021,  // Ђ Ѓ ‚ ѓ „ … † ‡
    /* 88 */ 0x20AC, 0x2030, 0x0409, 0x2039,
    0x040A,          0x040C, 0x040B, 0x040F,  // € ‰ Љ ‹ Њ Ќ Ћ Џ
    /* 90 */ 0x0452, 0x2018, 0x2019, 0x201C,
    0x201D,          0x2022, 0x2013, 0x2014,  // ђ ‘ ’ “ ” • – —
    /* 98 */ 0x02DC, 0x2122, 0x0459, 0x203A,
    0x045A,          0x045C, 0x045B, 0x045F,  // ˜ ™ љ › њ ќ ћ џ
    /* A0 */ 0x00A0, 0x040E, 0x045E, 0x0408,
    0x00A4,          0x0490, 0x00A6, 0x00A7,  // nbsp Ў ў Ј ¤ Ґ ¦ §
    /* A8 */ 0x0401, 0x00A9, 0x0404, 0x00AB,
    0x00AC,          0x00AD, 0x00AE, 0x0407,  // Ё © Є « ¬ shy ® Ї
    /* B0 */ 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491,          0x00B5, 0x00B6, 0x00B7,  // ° ± І і ґ µ ¶ ·
    /* B8 */ 0x0451, 0x2116, 0x0454, 0x00BB,
    0x0458,          0x0405, 0x0455, 0x0457,  // ё № є » ј Ѕ ѕ ї
    /* C0 */ 0x0410, 0x0411, 0x0412, 0x0413,
    0x0414,          0x0415, 0x0416, 0x0417,  // А..З
    /* C8 */ 0x0418, 0x0419, 0x041A, 0x041B,
    0x041C,          0x041D, 0x041E, 0x041F,  // И..П
    /* D0 */ 0x0420, 0x0421, 0x0422, 0x0423,
    0x0424,          0x0425, 0x0426, 0x0427,  // Р..Ч
    /* D8 */ 0x0428, 0x0429, 0x042A, 0x042B,
    0x042C,          0x042D, 0x042E, 0x042F,  // Ш..Я
    /* E0 */ 0x0430, 0x0431, 0x0432, 0x0433,
    0x0434,          0x0435, 0x0436, 0x0437,  // а..з
    /* E8 */ 0x0438, 0x0439, 0x043A, 0x043B,
    0x043C,          0x043D, 0x043E, 0x043F,  // и..п
    /* F0 */ 0x0440, 0x0441, 0x0442, 0x0443,
    0x0444,          0x0445, 0x0446, 0x0447,  // р..ч
    /* F8 */ 0x0448, 0x0449, 0x044A, 0x044B,
    0x044C,          0x044D, 0x044E, 0x044F,  // ш..я
};

constexpr char32_t Cp866ToUnicode(Byte b) {
  return b < 0x80 ? b : kCp866Upper[b - 0x80];
}
constexpr char32_t Cp1251ToUnicode(Byte b) {
  return b < 0x80 ? b : kCp1251Upper[b - 0x80];
}

// A code page's upper half by code point, for the way back: pairs sorted by code point.
struct CodePair {
  char32_t cp;
  Byte byte;
};
using ReverseTable = std::array<CodePair, 128>;
constexpr ReverseTable Reverse(const char32_t (&upper)[128]) {
  ReverseTable t{};
  for (std::size_t i = 0; i < 128; ++i) t[i] = {upper[i], static_cast<Byte>(0x80 + i)};
  std::sort(t.begin(), t.end(), [](CodePair a, CodePair b) { return a.cp < b.cp; });
  return t;
}
inline constexpr ReverseTable kCp866Reverse = Reverse(kCp866Upper);
inline constexpr ReverseTable kCp1251Reverse = Reverse(kCp1251Upper);

// The byte of code point cp in a code page, or -1 when the page has no such character.
constexpr int FromUnicode(const ReverseTable& table, char32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  auto it = std::lower_bound(table.begin(), table.end(), cp,
                             [](CodePair p, char32_t c) { return p.cp < c; });
  return it != table.end() && it->cp == cp ? it->byte : -1;
}
constexpr int UnicodeToCp866(char32_t cp) {
  return FromUnicode(kCp866Reverse, cp);
}
constexpr int UnicodeToCp1251(char32_t cp) {
  return FromUnicode(kCp1251Reverse, cp);
}

// Each page is a one-to-one map of its 256 bytes: no code point twice, none left empty.
constexpr bool IsOneToOne(const ReverseTable& t) {
  for (std::size_t i = 0; i < t.size(); ++i)
    if (t[i].cp < 0x80 || (i && t[i].cp == t[i - 1].cp)) return false;
  return true;
}
static_assert(IsOneToOne(kCp866Reverse) && IsOneToOne(kCp1251Reverse));
// The Russian letters where the letter convention has them: А..я in one run in CP1251, two
// in CP866; Ё and ё apart in both.
static_assert(UnicodeToCp1251(0x410) == 0xC0 && UnicodeToCp1251(0x44F) == 0xFF);
static_assert(UnicodeToCp866(0x410) == 0x80 && UnicodeToCp866(0x43F) == 0xAF &&
              UnicodeToCp866(0x440) == 0xE0 && UnicodeToCp866(0x44F) == 0xEF);
static_assert(UnicodeToCp1251(0x401) == 0xA8 && UnicodeToCp866(0x401) == 0xF0);
static_assert(UnicodeToCp1251(0x451) == 0xB8 && UnicodeToCp866(0x451) == 0xF1);

}  // namespace dos
