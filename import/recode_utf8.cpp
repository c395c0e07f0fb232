// SwCharOf and the walk over UTF-8 lines.
#include "recode_utf8.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "code_pages.h"
#include "letters.h"
#include "recode_line.h"
#include "utf8.h"

namespace cyrin {
namespace {

using dos::Byte;
using dos::Bytes;

// Each byte value, for a form of one byte.
constexpr std::array<Byte, 256> kByteValues = [] {
  std::array<Byte, 256> t{};
  for (unsigned b = 0; b < 256; ++b) t[b] = static_cast<Byte>(b);
  return t;
}();

constexpr Byte kStandIn = '?';
constexpr Byte kDel = 0x7F;  // ASCII, which SW takes for ю: a stand-in (SwCharOf)
constexpr SwChar kStandInChar{Bytes(&kStandIn, 1), true};

// True when the n bytes at p (fewer than their sequence needs) begin a well-formed one: a
// lead byte alone, or bytes that decode once continuation bytes stand in for the rest (from
// the second byte on, 0x80 is in range wherever the lead has not been given a range).
bool BeginsSequence(const Byte* p, std::size_t n) {
  if (n == 1) return p[0] >= 0xC2 && p[0] <= 0xF4;
  Byte probe[4] = {0x80, 0x80, 0x80, 0x80};
  std::memcpy(probe, p, n);
  return dos::DecodeUtf8(probe, 4).size > n;
}

// The CP866 bytes of the Cyrillic block's first 96 code points (0 where CP866 lacks one):
// the letters of a Russian text, looked up without a search.
constexpr char32_t kCyrillic = 0x400, kCyrillicEnd = 0x460;
constexpr std::array<Byte, kCyrillicEnd - kCyrillic> kCyrillicCp866 = [] {
  std::array<Byte, kCyrillicEnd - kCyrillic> t{};
  for (char32_t cp = kCyrillic; cp < kCyrillicEnd; ++cp)
    if (int b = dos::UnicodeToCp866(cp); b >= 0) t[cp - kCyrillic] = static_cast<Byte>(b);
  return t;
}();
static_assert(kCyrillicCp866[0x410 - kCyrillic] == 0x80 &&
              kCyrillicCp866[0x44F - kCyrillic] == 0xEF);

// What SW gets for each code point U+0400..U+047F, the two-byte sequences that begin with
// 0xD0 or 0xD1, where CP866 has it (size 0 elsewhere): a Russian text's letters, recoded
// without a decode or a search.
struct ShortForm {
  Byte bytes[kLongestForm] = {};
  Byte size = 0;
};
const std::array<ShortForm, 0x80>& CyrillicForms() {
  static const std::array<ShortForm, 0x80> forms = [] {
    std::array<ShortForm, 0x80> t{};
    for (char32_t cp = kCyrillic; cp < kCyrillicEnd; ++cp) {
      if (!kCyrillicCp866[cp - kCyrillic]) continue;
      const Bytes form = SwForm(kCyrillicCp866[cp - kCyrillic]);
      ShortForm& f = t[cp - kCyrillic];
      std::memcpy(f.bytes, form.data(), form.size());
      f.size = static_cast<Byte>(form.size());
    }
    return t;
  }();
  return forms;
}

}  // namespace

SwChar SwCharOf(char32_t cp) {
  // DEL is ASCII, but SW takes its code for ю.
  if (cp < 0x80 && dos::IsSubstituteCode(static_cast<int>(cp))) return kStandInChar;
  if (cp < 0x80) return {Bytes(&kByteValues[cp], 1)};
  if (cp >= kCyrillic && cp < kCyrillicEnd && kCyrillicCp866[cp - kCyrillic])
    return {SwForm(kCyrillicCp866[cp - kCyrillic])};
  if (int b = dos::UnicodeToCp866(cp); b >= 0) return {SwForm(static_cast<Byte>(b))};
  // The Russian letters are all in CP866: what CP1251 adds is signs and the letters of
  // the other Cyrillic languages.
  if (int c = dos::UnicodeToCp1251(cp); c >= 0 && !dos::IsSubstituteCode(c))
    return {Bytes(&kByteValues[c], 1)};
  return kStandInChar;
}

std::size_t Utf8Recoder::Put(const SwChar& c, Byte* out) {
  stand_ins_ += c.stand_in;
  std::memcpy(out, c.form.data(), c.form.size());
  return c.form.size();
}

std::size_t Utf8Recoder::Recode(const Byte* p, std::size_t n, bool cut, Byte* out) {
  std::size_t i = 0, k = 0;
  if (held_size_) {  // the sequence that the last piece ended in, finished by this one
    Byte joined[4];
    std::memcpy(joined, held_, held_size_);
    const std::size_t more = std::min(n, sizeof joined - held_size_);
    std::memcpy(joined + held_size_, p, more);
    dos::Utf8Char c = dos::DecodeUtf8(joined, held_size_ + more);
    if (c.size) {
      k += Put(SwCharOf(c.cp), out + k);
      i = c.size - held_size_;
    } else {  // a lead byte and continuation bytes, none of which begins a sequence
      for (std::size_t h = 0; h < held_size_; ++h) k += Put(kStandInChar, out + k);
    }
    held_size_ = 0;
  }
  const std::array<ShortForm, 0x80>& cyrillic = CyrillicForms();
  while (i < n) {
    if (p[i] < 0x80 && p[i] != kDel) {  // the common case, without decoding
      out[k++] = p[i++];
      continue;
    }
    if ((p[i] & 0xFE) == 0xD0 && i + 1 < n && (p[i + 1] & 0xC0) == 0x80) {  // U+0400..U+047F
      const ShortForm& f = cyrillic[(p[i] & 1) << 6 | (p[i + 1] & 0x3F)];
      if (f.size) {
        std::memcpy(out + k, f.bytes, kLongestForm);
        k += f.size;
        i += 2;
        continue;
      }
    }
    dos::Utf8Char c = dos::DecodeUtf8(p + i, n - i);
    if (c.size) {
      k += Put(SwCharOf(c.cp), out + k);
      i += c.size;
    } else if (cut && n - i <= kMostHeld && BeginsSequence(p + i, n - i)) {
      held_size_ = n - i;
      std::memcpy(held_, p + i, held_size_);
      break;
    } else {
      k += Put(kStandInChar, out + k);
      ++i;
    }
  }
  return k;
}

}  // namespace cyrin
