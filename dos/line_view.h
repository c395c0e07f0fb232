// A line as the text reader hands it over: its bytes where they were read, with the
// positions, pieces and searches of a short string. Lines that come from elsewhere (tests,
// benchmarks) are copied into a store of the view's own.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <span>

#include "short_string.h"
#include "text_file.h"

namespace dos {

template <std::size_t N>
class LineView {
 public:
  LineView() = default;
  LineView(const LineView&) = delete;
  LineView& operator=(const LineView&) = delete;

  static constexpr std::size_t kCapacity = N;
  // Bytes readable after the end of the line, as after every line the reader gives.
  static constexpr std::size_t kSlack = TextReader::kSlack;

  // The line that the reader has just given.
  void Point(std::span<Byte> line) {
    data_ = line.data();
    len_ = full_ = line.size();
  }
  // A copy of b, cut to N bytes, in the view's own store.
  void Assign(Bytes b) {
    len_ = full_ = std::min(b.size(), N);
    if (len_) std::memmove(own_.data(), b.data(), len_);
    data_ = own_.data();
  }

  std::size_t Length() const { return len_; }
  bool Empty() const { return len_ == 0; }
  const Byte* Data() const { return data_; }
  Bytes View() const { return {data_, len_}; }
  operator Bytes() const { return View(); }

  // The byte at 1-based position pos; 0 outside the line.
  Byte At(std::size_t pos) const { return pos >= 1 && pos <= len_ ? data_[pos - 1] : 0; }
  // n bytes from 1-based position pos, or what of them exists.
  Bytes Piece(std::size_t pos, std::size_t n) const {
    if (pos < 1 || pos > len_) return {};
    return {data_ + pos - 1, std::min(n, len_ - pos + 1)};
  }
  // memcmp, not the generic compare of byte strings, which goes byte by byte: the driver
  // and the scanner ask at every line and at every backslash.
  bool HasAt(std::size_t pos, std::string_view text) const {
    if (text.empty()) return true;  // as the empty piece that any position gives
    return pos >= 1 && pos <= len_ && text.size() <= len_ - pos + 1 &&
           std::memcmp(data_ + pos - 1, text.data(), text.size()) == 0;
  }
  // First position of c at or after from, or 0.
  std::size_t Find(Byte c, std::size_t from = 1) const {
    if (from < 1 || from > len_) return 0;
    const void* hit = std::memchr(data_ + from - 1, c, len_ - from + 1);
    return hit ? static_cast<std::size_t>(static_cast<const Byte*>(hit) - data_) + 1 : 0;
  }
  // The line's bytes for a rewrite in place that leaves it no longer; Shorten(n) then
  // keeps the first n (of a line that is not narrowed).
  Byte* Writable() { return data_; }
  void Shorten(std::size_t n) { len_ = full_ = std::min(n, len_); }
  // Removes n bytes starting at 1-based pos (as many as the view holds), in place; the
  // bytes past a narrowed view move up with the rest.
  void Delete(std::size_t pos, std::size_t n) {
    if (pos < 1 || pos > len_) return;
    n = std::min(n, len_ - pos + 1);
    std::memmove(data_ + pos - 1, data_ + pos - 1 + n, full_ - (pos - 1) - n);
    len_ -= n;
    full_ -= n;
  }
  // The view of the line's first n bytes (n at most its length), so that a part of a line
  // is scanned as a line; Widen(n) gives back the line's n first bytes, n at most what
  // the line holds after the deletions made meanwhile.
  void Narrow(std::size_t n) { len_ = std::min(n, len_); }
  void Widen(std::size_t n) { len_ = std::min(n, full_); }

 private:
  std::array<Byte, N + kSlack> own_{};
  Byte* data_ = own_.data();
  std::size_t len_ = 0;
  std::size_t full_ = 0;  // the whole line's length, where the view is narrowed
};

}  // namespace dos
