// The import filter's reading of UTF-8 text: each character into what SW gets for it.
#pragma once

#include <cstddef>

#include "short_string.h"

namespace cyrin {

// What SW gets for code point cp: the CP866 path's replacement where CP866 has the
// character (the Russian letters, the four substitute forms among them, and CP866's signs
// with their stand-ins); else its CP1251 code where CP1251 has one that SW takes as text;
// else "?", a stand-in.
struct SwChar {
  dos::Bytes form;
  bool stand_in = false;
};
SwChar SwCharOf(char32_t cp);

// Recodes the lines of a UTF-8 text a piece at a time, in order, and counts the stand-ins.
// A byte that begins no well-formed sequence becomes one "?" of its own (only a text read as
// UTF-8 by force has one). A byte order mark is a character like any other: the one that
// begins the text is the reader's to drop.
class Utf8Recoder {
 public:
  // The bytes of a sequence that a cut piece ends in, held for the next piece: at most this
  // many.
  static constexpr std::size_t kMostHeld = 3;
  // The replacements of the n bytes at p, written to out, which has room for
  // kLongestForm * (n + kMostHeld) bytes; gives the number of bytes written. cut says that
  // the line goes on in the next piece: a sequence that the piece ends in is held for it.
  std::size_t Recode(const dos::Byte* p, std::size_t n, bool cut, dos::Byte* out);

  long long stand_ins() const { return stand_ins_; }

 private:
  std::size_t Put(const SwChar& c, dos::Byte* out);

  dos::Byte held_[kMostHeld] = {};
  std::size_t held_size_ = 0;
  long long stand_ins_ = 0;
};

}  // namespace cyrin
