// A string of single bytes with a fixed capacity, as the filters' lines and pieces are.
// Storing or appending past the capacity keeps the first bytes and drops the rest without
// notice; pieces that reach past the end give what exists; positions count from 1 and a
// search that finds nothing gives 0.
#pragma once

#include <algorithm>
#include <array>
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

template <std::size_t N>
class ShortString {
  static_assert(N > 0);

 public:
  static constexpr std::size_t kCapacity = N;

  ShortString() = default;
  explicit ShortString(Bytes b) { Assign(b); }
  explicit ShortString(std::string_view s) { Assign(AsBytes(s)); }

  std::size_t Length() const { return len_; }
  bool Empty() const { return len_ == 0; }
  const Byte* Data() const { return buf_.data(); }
  Bytes View() const { return {buf_.data(), len_}; }
  operator Bytes() const { return View(); }

  // The byte at 1-based position pos; 0 past the end, so a probe beyond the text never
  // equals a real character the callers look for.
  Byte At(std::size_t pos) const { return pos >= 1 && pos <= len_ ? buf_[pos - 1] : 0; }
  Byte Last() const { return len_ ? buf_[len_ - 1] : 0; }

  void Clear() { len_ = 0; }
  void Assign(Bytes b) {
    len_ = 0;
    Append(b);
  }
  void Append(Bytes b) {
    std::size_t n = std::min(b.size(), N - len_);
    if (n) std::memmove(buf_.data() + len_, b.data(), n);  // b may be a piece of this string
    len_ += n;
  }
  void Append(Byte c) {
    if (len_ < N) buf_[len_++] = c;
  }
  // Room left before the capacity; lets a caller append a run without per-byte checks.
  std::size_t Room() const { return N - len_; }
  Byte* End() { return buf_.data() + len_; }
  void Grow(std::size_t n) { len_ += std::min(n, N - len_); }

  // n bytes from 1-based position pos, or what of them exists.
  Bytes Piece(std::size_t pos, std::size_t n) const {
    if (pos < 1 || pos > len_) return {};
    return {buf_.data() + pos - 1, std::min(n, len_ - pos + 1)};
  }
  // True when the n = text.size() bytes at pos are exactly text.
  bool HasAt(std::size_t pos, Bytes text) const { return Piece(pos, text.size()) == text; }
  bool HasAt(std::size_t pos, std::string_view text) const { return HasAt(pos, AsBytes(text)); }

  // First position of text at or after from, or 0.
  std::size_t Find(Bytes text, std::size_t from = 1) const {
    if (from < 1 || from > len_) return 0;
    std::size_t at = View().find(text, from - 1);
    return at == Bytes::npos ? 0 : at + 1;
  }
  // A byte is looked for with memchr: the generic search goes byte by byte.
  std::size_t Find(Byte c, std::size_t from = 1) const {
    if (from < 1 || from > len_) return 0;
    const void* hit = std::memchr(buf_.data() + from - 1, c, len_ - from + 1);
    return hit ? static_cast<std::size_t>(static_cast<const Byte*>(hit) - buf_.data()) + 1 : 0;
  }

  // Keeps the first n bytes.
  void Truncate(std::size_t n) { len_ = std::min(len_, n); }
  // Removes n bytes starting at 1-based pos (as many as exist).
  void Delete(std::size_t pos, std::size_t n) {
    if (pos < 1 || pos > len_) return;
    n = std::min(n, len_ - pos + 1);
    std::memmove(buf_.data() + pos - 1, buf_.data() + pos - 1 + n, len_ - (pos - 1) - n);
    len_ -= n;
  }
  // Puts text in front, keeping the first N bytes of the result. Text may be a piece of
  // this string: then it is rotated to the front, and the bytes that the result takes from
  // its old place again are copied back from there. No copy of the whole store is made,
  // as a large store would not fit on the stack.
  void Prepend(Bytes text) {
    const std::size_t n = std::min(text.size(), N);
    const std::size_t keep = std::min(len_, N - n);
    Byte* b = buf_.data();
    if (n == 0 || text.data() < b || text.data() >= b + N) {
      std::memmove(b + n, b, keep);
      if (n) std::memcpy(b, text.data(), n);
      len_ = n + keep;
      return;
    }
    const std::size_t o = static_cast<std::size_t>(text.data() - b);
    // Text to the front, the bytes before it after it: a rotation by three reversals.
    std::reverse(b, b + o);
    std::reverse(b + o, b + o + n);
    std::reverse(b, b + o + n);
    if (keep > o + n) std::memmove(b + o + 2 * n, b + o + n, keep - o - n);
    if (keep > o) std::memcpy(b + n + o, b, std::min(keep, o + n) - o);
    len_ = n + keep;
  }

  friend bool operator==(const ShortString& a, Bytes b) { return a.View() == b; }

 private:
  // Not cleared: only the bytes up to len_ are ever read, and a large store in static
  // storage then costs no memory until it is used.
  std::array<Byte, N> buf_;
  std::size_t len_ = 0;
};

}  // namespace dos
