// A string of single bytes with a fixed capacity, as the filters' lines and pieces are.
// Storing or appending past the capacity keeps the first bytes and drops the rest without
// notice. Its positions, pieces and searches follow the rule of positions.h.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "positions.h"

namespace dos {

template <std::size_t N>
class ShortString : public Positions<ShortString<N>> {
  static_assert(N > 0);

 public:
  static constexpr std::size_t kCapacity = N;

  ShortString() = default;
  explicit ShortString(Bytes b) { Assign(b); }
  explicit ShortString(std::string_view s) { Assign(AsBytes(s)); }

  std::size_t Length() const { return len_; }
  const Byte* Data() const { return buf_.data(); }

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

  // Keeps the first n bytes.
  void Truncate(std::size_t n) { len_ = std::min(len_, n); }
  // Removes n bytes starting at 1-based pos (as many as exist).
  void Delete(std::size_t pos, std::size_t n) {
    n = this->Existing(pos, n);
    if (n == 0) return;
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
    // Text's offset in the store, as addresses: the order of pointers into different
    // objects is unspecified, and GCC, seeing a literal, warns on the branch it cannot rule
    // out. An offset of N or more is text from elsewhere.
    const std::size_t o =
        reinterpret_cast<std::uintptr_t>(text.data()) - reinterpret_cast<std::uintptr_t>(b);
    if (n == 0 || o >= N) {
      std::memmove(b + n, b, keep);
      if (n) std::memcpy(b, text.data(), n);
      len_ = n + keep;
      return;
    }
    // Text to the front, the bytes before it after it: a rotation by three reversals.
    std::reverse(b, b + o);
    std::reverse(b + o, b + o + n);
    std::reverse(b, b + o + n);
    if (keep > o + n) std::memmove(b + o + 2 * n, b + o + n, keep - o - n);
    if (keep > o) std::memcpy(b + n + o, b, std::min(keep, o + n) - o);
    len_ = n + keep;
  }

 private:
  // Not cleared: only the bytes up to len_ are ever read, and a large store in static
  // storage then costs no memory until it is used.
  std::array<Byte, N> buf_;
  std::size_t len_ = 0;
};

}  // namespace dos
