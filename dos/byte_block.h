// Sixteen bytes at a time: the loads, compares, masked adds and stores that the filters'
// block loops are made of, in SSE2 registers where the target has them (every x86-64),
// else over an array a byte at a time, with the same answers. A compare gives 0xFF in
// each byte where it holds and 0 elsewhere; Bits gives one bit a byte, byte 0 lowest.
// CYR_SCALAR_BLOCKS picks the form a byte at a time anywhere, for its tests.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) && !defined(CYR_SCALAR_BLOCKS)
#define CYR_SSE2_BLOCKS 1
#include <emmintrin.h>
#endif

#include "positions.h"

namespace dos {

#if defined(CYR_SSE2_BLOCKS)

class ByteBlock {
 public:
  static constexpr std::size_t kSize = 16;

  static ByteBlock Load(const Byte* p) {
    return ByteBlock(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
  }
  static ByteBlock Fill(Byte b) { return ByteBlock(_mm_set1_epi8(static_cast<char>(b))); }
  void Store(Byte* p) const { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v_); }

  ByteBlock Equals(Byte b) const { return ByteBlock(_mm_cmpeq_epi8(v_, Fill(b).v_)); }
  // first <= byte <= last, as unsigned bytes: the byte less first, at most last - first.
  ByteBlock InRange(Byte first, Byte last) const {
    const __m128i moved = _mm_sub_epi8(v_, Fill(first).v_);
    return ByteBlock(_mm_cmpeq_epi8(_mm_min_epu8(moved, Fill(last - first).v_), moved));
  }
  ByteBlock operator&(ByteBlock o) const { return ByteBlock(_mm_and_si128(v_, o.v_)); }
  ByteBlock operator|(ByteBlock o) const { return ByteBlock(_mm_or_si128(v_, o.v_)); }
  ByteBlock operator+(ByteBlock o) const { return ByteBlock(_mm_add_epi8(v_, o.v_)); }
  std::uint32_t Bits() const { return static_cast<std::uint32_t>(_mm_movemask_epi8(v_)); }

 private:
  explicit ByteBlock(__m128i v) : v_(v) {}
  __m128i v_;
};

#else

class ByteBlock {
 public:
  static constexpr std::size_t kSize = 16;

  static ByteBlock Load(const Byte* p) {
    ByteBlock b;
    std::memcpy(b.v_.data(), p, kSize);
    return b;
  }
  static ByteBlock Fill(Byte x) {
    ByteBlock b;
    b.v_.fill(x);
    return b;
  }
  void Store(Byte* p) const { std::memcpy(p, v_.data(), kSize); }

  ByteBlock Equals(Byte x) const {
    return Each([x](Byte a) { return a == x ? 0xFF : 0; });
  }
  ByteBlock InRange(Byte first, Byte last) const {
    return Each([=](Byte a) { return static_cast<Byte>(a - first) <= last - first ? 0xFF : 0; });
  }
  ByteBlock operator&(ByteBlock o) const {
    return With(o, [](Byte a, Byte b) { return a & b; });
  }
  ByteBlock operator|(ByteBlock o) const {
    return With(o, [](Byte a, Byte b) { return a | b; });
  }
  ByteBlock operator+(ByteBlock o) const {
    return With(o, [](Byte a, Byte b) { return a + b; });
  }
  std::uint32_t Bits() const {
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < kSize; ++i) bits |= static_cast<std::uint32_t>(v_[i] >> 7) << i;
    return bits;
  }

 private:
  template <class Op>
  ByteBlock Each(Op op) const {
    ByteBlock r;
    for (std::size_t i = 0; i < kSize; ++i) r.v_[i] = static_cast<Byte>(op(v_[i]));
    return r;
  }
  template <class Op>
  ByteBlock With(ByteBlock o, Op op) const {
    ByteBlock r;
    for (std::size_t i = 0; i < kSize; ++i) r.v_[i] = static_cast<Byte>(op(v_[i], o.v_[i]));
    return r;
  }
  std::array<Byte, kSize> v_{};
};

#endif

}  // namespace dos
