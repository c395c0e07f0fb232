// The programs' own screen texts are CP866 bytes. They are written in the sources as
// UTF-8 and turned into CP866 at compile time, so that the sources stay readable.
#pragma once

#include <array>
#include <cstddef>

#include "short_string.h"

namespace dos {

template <std::size_t M>
struct Cp866Text {
  std::array<Byte, M> bytes{};
  std::size_t size = 0;
  constexpr Bytes View() const { return {bytes.data(), size}; }
  constexpr operator Bytes() const { return View(); }
};

// The CP866 code of a Cyrillic code point, or 0 when it has none here.
constexpr Byte Cp866Letter(unsigned cp) {
  if (cp >= 0x410 && cp <= 0x43F) return static_cast<Byte>(0x80 + (cp - 0x410));  // А..п
  if (cp >= 0x440 && cp <= 0x44F) return static_cast<Byte>(0xE0 + (cp - 0x440));  // р..я
  if (cp == 0x401) return 0xF0;                                                   // Ё
  if (cp == 0x451) return 0xF1;                                                   // ё
  return 0;
}

// ASCII and the Russian letters; anything else does not compile.
template <std::size_t M>
consteval Cp866Text<M> Cp866(const char8_t (&utf8)[M]) {
  Cp866Text<M> t;
  for (std::size_t i = 0; i + 1 < M;) {
    unsigned c = utf8[i];
    if (c < 0x80) {
      t.bytes[t.size++] = static_cast<Byte>(c);
      ++i;
      continue;
    }
    if ((c & 0xE0) != 0xC0 || i + 2 >= M) throw "only ASCII and Russian letters";
    unsigned cp = ((c & 0x1F) << 6) | (utf8[i + 1] & 0x3F);
    Byte b = Cp866Letter(cp);
    if (!b) throw "only ASCII and Russian letters";
    t.bytes[t.size++] = b;
    i += 2;
  }
  return t;
}

// The UTF-8 form of a CP866 byte, for showing the texts on a terminal of today.
// Letters and Ё ё map to their Cyrillic letters; other high bytes are shown as "?".
struct Utf8Form {
  char bytes[3];
  unsigned char size;
};
constexpr Utf8Form Cp866ToUtf8(Byte b) {
  unsigned cp = 0;
  if (b < 0x80) return {{static_cast<char>(b), 0, 0}, 1};
  if (b <= 0xAF)
    cp = 0x410 + (b - 0x80);
  else if (b >= 0xE0 && b <= 0xEF)
    cp = 0x440 + (b - 0xE0);
  else if (b == 0xF0)
    cp = 0x401;
  else if (b == 0xF1)
    cp = 0x451;
  else
    return {{'?', 0, 0}, 1};
  return {{static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F)), 0}, 2};
}

}  // namespace dos
