// Flags kept one to a byte (0 or 1), searched eight at a time: what the filters' block
// loops leave behind when they mark the bytes that need more than a table look-up; and the
// byte tests that those loops are made of.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "short_string.h"

namespace dos {

// The byte tests of a block loop: no branch and no table, only adds, compares and masks of
// bytes, which the compiler does for a whole block in vector registers.

// True when first <= b <= last: one add moves the range to the bottom of the signed bytes,
// and one signed compare tests it.
constexpr bool InByteRange(Byte b, Byte first, Byte last) {
  auto moved = static_cast<signed char>(static_cast<Byte>(b + 0x80 - first));
  return moved <= static_cast<signed char>(static_cast<Byte>(0x80 + last - first));
}
// value where hit is true, 0 where it is false: a mask in place of a branch.
constexpr Byte Masked(bool hit, Byte value) {
  return static_cast<Byte>(-static_cast<Byte>(hit) & value);
}
// 1 when c is one of the bytes of set (all different), else 0: the equalities are added,
// not tested one after another.
template <std::size_t N>
constexpr Byte OneOf(Byte c, const Byte (&set)[N]) {
  unsigned hits = 0;
  for (Byte b : set) hits += c == b;
  return static_cast<Byte>(hits);
}

// The offset of the first set flag among the eight at p, or 8 when none is set.
inline std::size_t FirstSetOfEight(const Byte* p) {
  std::uint64_t word;
  std::memcpy(&word, p, 8);
  if (word == 0) return 8;
  int zeros =
      std::endian::native == std::endian::little ? std::countr_zero(word) : std::countl_zero(word);
  return static_cast<std::size_t>(zeros) / 8;
}

// The offset of the first set flag of a block, or N when none is set.
template <std::size_t N>
std::size_t FirstSetOf(const Byte (&flags)[N]) {
  static_assert(N % 8 == 0);
  for (std::size_t i = 0; i < N; i += 8)
    if (std::size_t k = FirstSetOfEight(flags + i); k < 8) return i + k;
  return N;
}

}  // namespace dos
