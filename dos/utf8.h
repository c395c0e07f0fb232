// UTF-8, both ways: a code point into its bytes, the bytes at a position into a code point,
// and a check that runs over a whole file a batch at a time and tells whether the file is
// UTF-8 text (valid throughout, and holding at least one character outside ASCII).
#pragma once

#include <cstddef>

#include "byte_block.h"
#include "short_string.h"

namespace dos {

// U+FEFF, the byte order mark: where it begins a UTF-8 text it only tells the encoding, and
// goes; anywhere else it is a character.
inline constexpr Byte kByteOrderMark[] = {0xEF, 0xBB, 0xBF};

// The bytes of code point cp (at most U+10FFFF, no surrogate) at out; gives their number,
// 1 to 4.
constexpr std::size_t EncodeUtf8(char32_t cp, Byte* out) {
  if (cp < 0x80) {
    out[0] = static_cast<Byte>(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = static_cast<Byte>(0xC0 | (cp >> 6));
    out[1] = static_cast<Byte>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    out[0] = static_cast<Byte>(0xE0 | (cp >> 12));
    out[1] = static_cast<Byte>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<Byte>(0x80 | (cp & 0x3F));
    return 3;
  }
  out[0] = static_cast<Byte>(0xF0 | (cp >> 18));
  out[1] = static_cast<Byte>(0x80 | ((cp >> 12) & 0x3F));
  out[2] = static_cast<Byte>(0x80 | ((cp >> 6) & 0x3F));
  out[3] = static_cast<Byte>(0x80 | (cp & 0x3F));
  return 4;
}

// The sequence at p (n bytes there): its length and code point, or length 0 when the bytes
// are no well-formed sequence (a stray or missing continuation byte, an overlong form, a
// surrogate, past U+10FFFF, or cut short by n).
struct Utf8Char {
  char32_t cp = 0;
  std::size_t size = 0;
};
constexpr Utf8Char DecodeUtf8(const Byte* p, std::size_t n) {
  if (n == 0) return {};
  const Byte b = p[0];
  if (b < 0x80) return {b, 1};
  // The lead byte gives the length and the bits it carries; the second byte's range rules
  // out the overlong forms, the surrogates and what lies past U+10FFFF.
  std::size_t size = 0;
  char32_t cp = 0;
  Byte lo = 0x80, hi = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) {
    size = 2, cp = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    size = 3, cp = b & 0x0F;
    if (b == 0xE0) lo = 0xA0;
    if (b == 0xED) hi = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    size = 4, cp = b & 0x07;
    if (b == 0xF0) lo = 0x90;
    if (b == 0xF4) hi = 0x8F;
  } else {
    return {};
  }
  if (n < size || p[1] < lo || p[1] > hi) return {};
  for (std::size_t i = 1; i < size; ++i) {
    if ((p[i] & 0xC0) != 0x80) return {};
    cp = cp << 6 | (p[i] & 0x3F);
  }
  return {cp, size};
}

// Whether a whole text is UTF-8, fed a batch at a time in order (a sequence may be split
// between two batches). Done() gives the verdict once the last batch is in.
class Utf8Check {
 public:
  void Feed(const Byte* p, std::size_t n) {
    std::size_t i = 0;
    // First the bytes that finish a sequence the last batch began.
    while (held_ && i < n && held_ < sizeof head_) {
      head_[held_++] = p[i++];
      Utf8Char c = DecodeUtf8(head_, held_);
      if (c.size) {
        multibyte_ = true, held_ = 0;
      } else if (!Prefix(head_, held_)) {
        valid_ = false, held_ = 0;
      }
    }
    while (valid_ && i < n) {
      if (p[i] < 0x80) {  // the common case, without decoding: a block of ASCII at a look
        ++i;
        while (i + ByteBlock::kSize <= n && ByteBlock::Load(p + i).Bits() == 0)
          i += ByteBlock::kSize;
        continue;
      }
      // Then two bytes, as a Russian letter is: a lead of 0xC2..0xDF and a continuation.
      if (p[i] >= 0xC2 && p[i] <= 0xDF && i + 1 < n && (p[i + 1] & 0xC0) == 0x80) {
        multibyte_ = true;
        i += 2;
        continue;
      }
      Utf8Char c = DecodeUtf8(p + i, n - i);
      if (c.size) {
        multibyte_ = true;
        i += c.size;
      } else if (Prefix(p + i, n - i)) {  // cut by the batch's end
        for (held_ = 0; i < n; ++i) head_[held_++] = p[i];
      } else {
        valid_ = false;
      }
    }
  }
  // True when everything fed is well-formed UTF-8 with at least one character outside
  // ASCII: text that only reads sensibly as UTF-8.
  bool IsUtf8() const { return valid_ && held_ == 0 && multibyte_; }
  bool Valid() const { return valid_ && held_ == 0; }

 private:
  // True when the n bytes at p (fewer than a sequence needs) can begin a well-formed one.
  static constexpr bool Prefix(const Byte* p, std::size_t n) {
    if (n == 1) return p[0] >= 0xC2 && p[0] <= 0xF4;
    // The bytes there, and continuation bytes for the rest, which are in range for the
    // third and fourth byte whatever came before.
    Byte probe[4] = {0x80, 0x80, 0x80, 0x80};
    for (std::size_t i = 0; i < n && i < 4; ++i) probe[i] = p[i];
    return DecodeUtf8(probe, 4).size > n;
  }

  Byte head_[4] = {};
  std::size_t held_ = 0;
  bool valid_ = true, multibyte_ = false;
};

}  // namespace dos
