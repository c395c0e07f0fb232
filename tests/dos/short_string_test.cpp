// ShortString at its edges: lengths 0, N-1, N and N+1, and texts that come from the string
// itself. Its positions, pieces and searches are in positions_test.cpp, with a line's.
#include "short_string.h"

#include <gtest/gtest.h>

#include <string>

#include "test_bytes.h"

namespace {

constexpr std::size_t kN = 4;
using S = dos::ShortString<kN>;

using testing_util::Str;

// Storing or appending n bytes keeps min(n, N) of them, whichever way they arrive.
TEST(ShortString, KeepsTheFirstNBytes) {
  const std::string src = "abcdefgh";
  for (std::size_t n : {std::size_t{0}, kN - 1, kN, kN + 1}) {
    std::string want = src.substr(0, std::min(n, kN));
    SCOPED_TRACE("n = " + std::to_string(n));

    EXPECT_EQ(Str(S(src.substr(0, n)).View()), want);

    S assigned("zz");
    assigned.Assign(dos::AsBytes(src.substr(0, n)));
    EXPECT_EQ(Str(assigned), want);

    S appended;
    appended.Append(dos::AsBytes(src.substr(0, n)));
    EXPECT_EQ(Str(appended), want);

    S by_byte;
    for (std::size_t i = 0; i < n; ++i) by_byte.Append(static_cast<dos::Byte>(src[i]));
    EXPECT_EQ(Str(by_byte), want);
    EXPECT_EQ(by_byte.Room(), kN - want.size());

    S grown;
    for (std::size_t i = 0; i < n; ++i) *grown.End() = 'x', grown.Grow(1);
    EXPECT_EQ(grown.Length(), want.size());
  }
}

TEST(ShortString, AppendToFullOrNearlyFull) {
  S s("abc");
  s.Append(dos::AsBytes("de"));  // N-1 + 2: one fits
  EXPECT_EQ(Str(s), "abcd");
  s.Append(dos::AsBytes("x"));
  s.Append('y');
  EXPECT_EQ(Str(s), "abcd");
  EXPECT_EQ(s.Room(), 0u);
  s.Grow(3);
  EXPECT_EQ(s.Length(), kN);
}

TEST(ShortString, DeleteTruncatePrepend) {
  S s("abcd");
  s.Delete(2, 2);
  EXPECT_EQ(Str(s), "ad");
  s.Delete(2, 9);  // as many as exist
  EXPECT_EQ(Str(s), "a");
  s.Delete(2, 1);  // past the end: nothing
  s.Delete(0, 1);
  EXPECT_EQ(Str(s), "a");
  s.Prepend(dos::AsBytes("xyz"));
  EXPECT_EQ(Str(s), "xyza");
  s.Prepend(dos::AsBytes("1"));  // the end falls off
  EXPECT_EQ(Str(s), "1xyz");
  s.Prepend(dos::Bytes());
  EXPECT_EQ(Str(s), "1xyz");
  s.Prepend(dos::AsBytes("123456"));
  EXPECT_EQ(Str(s), "1234");
  s.Truncate(9);
  EXPECT_EQ(Str(s), "1234");
  s.Truncate(1);
  EXPECT_EQ(Str(s), "1");
}

// A text taken from the string itself: a line := a piece of the same line.
TEST(ShortString, TextFromItself) {
  S s("abcd");
  s.Assign(s.Piece(2, 3));
  EXPECT_EQ(Str(s), "bcd");
  s.Append(s.View());
  EXPECT_EQ(Str(s), "bcdb");
  s.Prepend(s.Piece(3, 2));
  EXPECT_EQ(Str(s), "dbbc");
}

// A piece of the string itself put in front, wherever it stands and however much of the
// old text falls off the end, against the same prepend from a copy.
TEST(ShortString, PrependPieceOfItself) {
  using Eight = dos::ShortString<8>;
  for (std::size_t len = 0; len <= 8; ++len)
    for (std::size_t pos = 1; pos <= len; ++pos)
      for (std::size_t n = 0; pos + n <= len + 1; ++n) {
        const std::string text = std::string("abcdefgh").substr(0, len);
        Eight s(text), want(text);
        const std::string piece = text.substr(pos - 1, n);
        want.Prepend(dos::AsBytes(piece));
        s.Prepend(s.Piece(pos, n));
        EXPECT_EQ(Str(s), Str(want)) << "\"" << text << "\", piece at " << pos << " of " << n;
      }
}

}  // namespace
