// Flags kept one to a byte (0 or 1), searched eight at a time: what the filters' block
// loops leave behind when they mark the bytes that need more than a table look-up.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "short_string.h"

namespace dos {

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
