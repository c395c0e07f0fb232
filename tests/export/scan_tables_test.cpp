// The scan's block forms against its byte forms at every byte, in every lane of a block:
// the classification that the walk trusts.
#include "scan_tables.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using cyrout::scan::Byte;

TEST(ScanTables, BlockFormsAreTheByteForms) {
  for (unsigned turn = 0; turn < 16; ++turn)
    for (unsigned first = 0; first < 256; first += 16) {
      std::array<Byte, 16> bytes{};
      for (unsigned i = 0; i < 16; ++i) bytes[(i + turn) % 16] = static_cast<Byte>(first + i);
      const dos::ByteBlock block = dos::ByteBlock::Load(bytes.data());
      std::array<Byte, 16> recoded{};
      cyrout::scan::RecodedBlock(block).Store(recoded.data());
      const std::uint32_t lead = cyrout::scan::LeadBits(block);
      for (unsigned i = 0; i < 16; ++i) {
        EXPECT_EQ(recoded[i], cyrout::scan::kByteTable[bytes[i]]) << int(bytes[i]);
        EXPECT_EQ((lead >> i) & 1, cyrout::scan::IsLead(bytes[i])) << int(bytes[i]);
      }
      EXPECT_EQ(lead >> 16, 0u);
    }
}

}  // namespace
