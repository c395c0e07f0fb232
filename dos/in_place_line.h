// A line where the text reader holds it, with the reader's bytes to spare after its end: read
// and rewritten in place, with the positions, pieces and searches of positions.h. Lines that
// come from elsewhere (tests, benchmarks) are copied into a store of the line's own.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <span>

#include "positions.h"
#include "text_file.h"

namespace dos {

template <std::size_t N>
class InPlaceLine : public Positions<InPlaceLine<N>> {
 public:
  InPlaceLine() = default;
  InPlaceLine(const InPlaceLine&) = delete;
  InPlaceLine& operator=(const InPlaceLine&) = delete;

  static constexpr std::size_t kCapacity = N;
  // Bytes readable after the end of the line, as after every line the reader gives.
  static constexpr std::size_t kSlack = TextReader::kSlack;

  // The line that the reader has just given.
  void Point(std::span<Byte> line) {
    data_ = line.data();
    len_ = full_ = line.size();
  }
  // A copy of b, cut to N bytes, in the line's own store.
  void Assign(Bytes b) {
    len_ = full_ = std::min(b.size(), N);
    if (len_) std::memmove(own_.data(), b.data(), len_);
    data_ = own_.data();
  }

  std::size_t Length() const { return len_; }
  const Byte* Data() const { return data_; }

  // The line's bytes for a rewrite in place that leaves it no longer; Shorten(n) then
  // keeps the first n (of a line that is not narrowed).
  Byte* Writable() { return data_; }
  void Shorten(std::size_t n) { len_ = full_ = std::min(n, len_); }
  // Removes n bytes starting at 1-based pos (as many as the narrowed line holds), in
  // place; the bytes past a narrowing move up with the rest.
  void Delete(std::size_t pos, std::size_t n) {
    n = this->Existing(pos, n);
    if (n == 0) return;
    std::memmove(data_ + pos - 1, data_ + pos - 1 + n, full_ - (pos - 1) - n);
    len_ -= n;
    full_ -= n;
  }
  // The line's first n bytes (n at most its length) taken as the whole line, so that a
  // part of a line is scanned as a line; Widen(n) gives back the line's n first bytes, n at
  // most what the line holds after the deletions made meanwhile.
  void Narrow(std::size_t n) { len_ = std::min(n, len_); }
  void Widen(std::size_t n) { len_ = std::min(n, full_); }

 private:
  std::array<Byte, N + kSlack> own_{};
  Byte* data_ = own_.data();
  std::size_t len_ = 0;
  std::size_t full_ = 0;  // the whole line's length, where the line is narrowed
};

}  // namespace dos
