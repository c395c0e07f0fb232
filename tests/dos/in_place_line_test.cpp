// What a line in place has of its own: it reads and rewrites the reader's bytes where they
// are, and a narrowed line is scanned as a whole line while its deletions move the bytes
// past the narrowing. Its positions are in positions_test.cpp, with a short string's.
#include "in_place_line.h"

#include <gtest/gtest.h>

#include <string>

#include "test_bytes.h"

namespace {

using testing_util::Str;
using Line = dos::InPlaceLine<16>;

TEST(InPlaceLine, ReadsAndRewritesTheReadersBytes) {
  std::string read = "ab\\cd";
  Line line;
  line.Point({reinterpret_cast<dos::Byte*>(read.data()), read.size()});
  EXPECT_EQ(line.Data(), reinterpret_cast<const dos::Byte*>(read.data()));
  line.Delete(3, 1);
  EXPECT_EQ(read.substr(0, 4), "abcd");
  line.Writable()[0] = 'A';
  line.Shorten(3);
  EXPECT_EQ(Str(line.View()), "Abc");
  EXPECT_EQ(read.substr(0, 3), "Abc");
  line.Shorten(9);  // no longer than it is
  EXPECT_EQ(line.Length(), 3u);
}

// The scan of a file's name narrows the line to what stands before the name, deletes there,
// and widens it again to the rest of the line, which the deletions moved up.
TEST(InPlaceLine, DeletionsInANarrowedLineMoveTheRest) {
  Line line;
  line.Assign(dos::AsBytes("a\\xb{name}c"));
  line.Narrow(4);
  EXPECT_EQ(Str(line.View()), "a\\xb");
  EXPECT_EQ(line.At(5), 0);  // past the narrowing as past an end
  EXPECT_EQ(line.Find('n'), 0u);
  line.Delete(2, 2);
  EXPECT_EQ(Str(line.View()), "ab");
  line.Delete(2, 9);  // as many as the narrowed line holds
  EXPECT_EQ(Str(line.View()), "a");
  line.Widen(16);
  EXPECT_EQ(Str(line.View()), "a{name}c");
  line.Narrow(3);
  line.Widen(5);
  EXPECT_EQ(Str(line.View()), "a{nam");
}

TEST(InPlaceLine, AssignKeepsTheFirstNBytes) {
  Line line;
  const std::string longer(20, 'x');
  line.Assign(dos::AsBytes(longer));
  EXPECT_EQ(line.Length(), 16u);
  line.Narrow(2);
  line.Assign(dos::AsBytes("yz"));
  line.Widen(16);  // a new line is whole, whatever the last one was narrowed to
  EXPECT_EQ(Str(line.View()), "yz");
}

}  // namespace
