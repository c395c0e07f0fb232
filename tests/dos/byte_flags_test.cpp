// The block loops' byte tests against their plain reading, over every byte and range, and
// the flag search at every position of a block.
#include "byte_flags.h"

#include <gtest/gtest.h>

namespace {

using dos::Byte;

// Every range first..last, even the whole of 0..255, which the signed move must not wrap.
TEST(ByteFlags, InByteRangeIsTheComparisonForEveryRange) {
  for (unsigned first = 0; first < 256; ++first)
    for (unsigned last = first; last < 256; ++last)
      for (unsigned b = 0; b < 256; ++b)
        if (dos::InByteRange(static_cast<Byte>(b), static_cast<Byte>(first),
                             static_cast<Byte>(last)) != (b >= first && b <= last))
          FAIL() << "byte " << b << " in " << first << ".." << last;
}

TEST(ByteFlags, MaskedAndOneOf) {
  constexpr Byte kSet[] = {0x00, 0x0D, 0x1A, 0xFF};
  for (unsigned b = 0; b < 256; ++b) {
    const Byte c = static_cast<Byte>(b);
    EXPECT_EQ(dos::Masked(true, c), c);
    EXPECT_EQ(dos::Masked(false, c), 0);
    EXPECT_EQ(dos::OneOf(c, kSet), b == 0x00 || b == 0x0D || b == 0x1A || b == 0xFF) << b;
  }
}

// One flag, and a later one after it, at every position: the first is found, none gives N.
TEST(ByteFlags, FirstSetOfEveryPosition) {
  Byte flags[32] = {};
  EXPECT_EQ(dos::FirstSetOf(flags), 32u);
  for (std::size_t i = 0; i < 32; ++i) {
    Byte f[32] = {};
    f[i] = 1;
    if (i + 5 < 32) f[i + 5] = 1;
    EXPECT_EQ(dos::FirstSetOf(f), i);
  }
}

}  // namespace
