// Runs of single bytes and the one position rule of the filters' texts: positions count
// from 1, a byte outside the text is 0, a piece that reaches past the end gives what exists,
// and a search that finds nothing gives 0. ShortString and InPlaceLine both take it from
// here, so that a line in place answers as a short string with the same bytes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace dos {

using Byte = unsigned char;

// A read-only run of bytes; the common currency between short strings, files and screens.
using Bytes = std::basic_string_view<Byte>;

inline Bytes AsBytes(std::string_view s) {
  return {reinterpret_cast<const Byte*>(s.data()), s.size()};
}
inline std::string_view AsChars(Bytes b) {
  return {reinterpret_cast<const char*>(b.data()), b.size()};
}

// The positions of Text, which gives its bytes as Data() and their number as Length().
// Text derives from Positions<Text>; the operations below are all it asks of a text.
template <class Text>
class Positions {
 public:
  bool Empty() const { return Len() == 0; }
  Bytes View() const { return {Start(), Len()}; }
  operator Bytes() const { return View(); }

  // The byte at 1-based position pos; 0 outside the text, so a probe beyond it never
  // equals a real character the callers look for.
  Byte At(std::size_t pos) const { return pos >= 1 && pos <= Len() ? Start()[pos - 1] : 0; }
  Byte Last() const { return Len() ? Start()[Len() - 1] : 0; }

  // n bytes from 1-based position pos, or what of them exists.
  Bytes Piece(std::size_t pos, std::size_t n) const {
    if (pos < 1 || pos > Len()) return {};
    return {Start() + pos - 1, std::min(n, Len() - pos + 1)};
  }
  // True when the bytes at pos are exactly text, as Piece(pos, text.size()) == text. With
  // memcmp, not the generic compare of byte strings, which goes byte by byte: the export
  // filter asks at every line and at every backslash.
  bool HasAt(std::size_t pos, std::string_view text) const {
    if (text.empty()) return true;  // as the empty piece that any position gives
    return pos >= 1 && pos <= Len() && text.size() <= Len() - pos + 1 &&
           std::memcmp(Start() + pos - 1, text.data(), text.size()) == 0;
  }
  bool HasAt(std::size_t pos, Bytes text) const { return HasAt(pos, AsChars(text)); }

  // First position of text at or after from, or 0.
  std::size_t Find(Bytes text, std::size_t from = 1) const {
    if (from < 1 || from > Len()) return 0;
    std::size_t at = View().find(text, from - 1);
    return at == Bytes::npos ? 0 : at + 1;
  }
  // A byte is looked for with memchr: the generic search goes byte by byte.
  std::size_t Find(Byte c, std::size_t from = 1) const {
    if (from < 1 || from > Len()) return 0;
    const void* hit = std::memchr(Start() + from - 1, c, Len() - from + 1);
    return hit ? static_cast<std::size_t>(static_cast<const Byte*>(hit) - Start()) + 1 : 0;
  }

  friend bool operator==(const Text& a, Bytes b) { return a.View() == b; }

 protected:
  // How many of the n bytes from pos exist: the bytes that Delete(pos, n) removes.
  std::size_t Existing(std::size_t pos, std::size_t n) const { return Piece(pos, n).size(); }

 private:
  const Byte* Start() const { return static_cast<const Text&>(*this).Data(); }
  std::size_t Len() const { return static_cast<const Text&>(*this).Length(); }
};

}  // namespace dos
