// The block of sixteen bytes against the comparisons it stands for, at every byte and in
// every lane: the SSE2 form and the form a byte at a time must give the same answers.
#include "byte_block.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using dos::Byte;
using dos::ByteBlock;

// Sixteen blocks that hold every byte value once, each in a different lane of each block.
std::array<std::array<Byte, 16>, 16> EveryByteInEveryLane(unsigned turn) {
  std::array<std::array<Byte, 16>, 16> blocks{};
  for (unsigned v = 0; v < 256; ++v) blocks[v / 16][(v + turn) % 16] = static_cast<Byte>(v);
  return blocks;
}

std::array<Byte, 16> Stored(ByteBlock b) {
  std::array<Byte, 16> out{};
  b.Store(out.data());
  return out;
}

TEST(ByteBlock, ComparesEveryByteInEveryLane) {
  const Byte kRanges[][2] = {{0, 255},     {0, 0},       {255, 255},   {0x80, 0xBF}, {0xC0, 0xEF},
                             {0xF0, 0xFF}, {0x7F, 0x80}, {0x20, 0x7E}, {0x01, 0xFE}};
  for (unsigned turn = 0; turn < 16; ++turn)
    for (const auto& bytes : EveryByteInEveryLane(turn)) {
      const ByteBlock b = ByteBlock::Load(bytes.data());
      EXPECT_EQ(Stored(b), bytes);
      for (const auto& r : kRanges) {
        const std::uint32_t bits = b.InRange(r[0], r[1]).Bits();
        for (unsigned i = 0; i < 16; ++i)
          EXPECT_EQ((bits >> i) & 1, bytes[i] >= r[0] && bytes[i] <= r[1])
              << int(bytes[i]) << " in " << int(r[0]) << ".." << int(r[1]);
      }
      for (Byte x : {Byte{0}, Byte{'\\'}, Byte{0x80}, Byte{0xFF}}) {
        const std::uint32_t bits = b.Equals(x).Bits();
        EXPECT_EQ(bits >> 16, 0u);
        for (unsigned i = 0; i < 16; ++i) EXPECT_EQ((bits >> i) & 1, bytes[i] == x);
      }
      // A masked add of each lane's own value: b & mask + b is 2b where the range holds.
      const auto sum = Stored((b.InRange(0x40, 0xBF) & b) + b);
      for (unsigned i = 0; i < 16; ++i)
        EXPECT_EQ(sum[i], static_cast<Byte>(bytes[i] >= 0x40 && bytes[i] <= 0xBF ? 2 * bytes[i]
                                                                                 : bytes[i]));
      EXPECT_EQ(Stored(b | ByteBlock::Fill(0x0F)), [&] {
        auto o = bytes;
        for (Byte& c : o) c |= 0x0F;
        return o;
      }());
    }
}

}  // namespace
