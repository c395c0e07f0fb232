// The position rule, one table of cases run against each text that takes it, a short string
// and a line in place, so that the two cannot come to answer differently. Each text is held
// after a longer one, so that the bytes past its end go on with it: a probe or a compare
// that reads past the end finds what it looks for there and fails.
#include "positions.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "in_place_line.h"
#include "short_string.h"
#include "test_bytes.h"

namespace {

constexpr std::size_t kN = 8;
constexpr std::string_view kBefore = "abcdabcd";  // kN bytes that every text is held after

using testing_util::Str;

template <class T>
class PositionRule : public testing::Test {};
using Texts = testing::Types<dos::ShortString<kN>, dos::InPlaceLine<kN>>;
TYPED_TEST_SUITE(PositionRule, Texts);

template <class T>
void Hold(T& t, std::string_view text) {
  t.Assign(dos::AsBytes(kBefore));
  t.Assign(dos::AsBytes(text));
}

enum class Op { kAt, kLast, kPiece, kHasAt, kFind, kFindByte, kDelete };
constexpr std::string_view kOpNames[] = {"At",   "Last",        "Piece", "HasAt",
                                         "Find", "Find a byte", "Delete"};
static_assert(std::size(kOpNames) == static_cast<std::size_t>(Op::kDelete) + 1);

// One call on a text: pos is the position (where a search starts), n the number of bytes
// of a piece or a deletion, what the text or the byte looked for. want is the answer as
// text: a byte or "0" (At, Last), the bytes (Piece), "yes" or "no" (HasAt), a position
// (Find), the text that remains (Delete).
struct Case {
  std::string_view text;
  Op op;
  std::size_t pos;
  std::size_t n;
  std::string_view what;
  std::string_view want;
};

using enum Op;
constexpr Case kCases[] = {
    // A byte outside the text is 0.
    {"abcd", kAt, 0, 0, "", "0"},
    {"abcd", kAt, 1, 0, "", "a"},
    {"abcd", kAt, 4, 0, "", "d"},
    {"abcd", kAt, 5, 0, "", "0"},
    {"", kAt, 1, 0, "", "0"},
    {"abcdefgh", kAt, kN, 0, "", "h"},
    {"abcdefgh", kAt, kN + 1, 0, "", "0"},
    {"abc", kLast, 0, 0, "", "c"},
    {"", kLast, 0, 0, "", "0"},
    // Pieces give what exists.
    {"abcd", kPiece, 1, 4, "", "abcd"},
    {"abcd", kPiece, 3, 5, "", "cd"},
    {"abcd", kPiece, 4, 1, "", "d"},
    {"abcd", kPiece, 5, 1, "", ""},
    {"abcd", kPiece, 0, 2, "", ""},
    {"abcd", kPiece, 2, 0, "", ""},
    {"", kPiece, 1, 1, "", ""},
    {"abcdefg", kPiece, kN - 1, 2, "", "g"},
    // A text is at a position when the piece there is that text.
    {"abcd", kHasAt, 3, 0, "cd", "yes"},
    {"abcd", kHasAt, 3, 0, "cda", "no"},  // the byte past the end is "a"
    {"abcd", kHasAt, 5, 0, "a", "no"},
    {"abcd", kHasAt, 0, 0, "a", "no"},
    {"abcd", kHasAt, 5, 0, "", "yes"},
    {"abcd", kHasAt, 0, 0, "", "yes"},
    {"", kHasAt, 1, 0, "a", "no"},
    {"abcdefgh", kHasAt, 1, 0, "abcdefgh", "yes"},
    // A search gives the first position at or after its start, or 0.
    {"abab", kFind, 1, 0, "ab", "1"},
    {"abab", kFind, 2, 0, "ab", "3"},
    {"abab", kFind, 4, 0, "ab", "0"},  // would reach past the end
    {"abab", kFind, 1, 0, "ba", "2"},
    {"abab", kFind, 1, 0, "c", "0"},
    {"abab", kFind, 0, 0, "a", "0"},
    {"abab", kFind, 5, 0, "", "0"},
    {"abc", kFind, 1, 0, "cd", "0"},  // "d" stands past the end
    {"abab", kFindByte, 4, 0, "b", "4"},
    {"abab", kFindByte, 5, 0, "b", "0"},
    {"abab", kFindByte, 0, 0, "a", "0"},
    {"abc", kFindByte, 1, 0, "d", "0"},  // past the end
    {"", kFindByte, 1, 0, "a", "0"},
    {"abcdefgh", kFindByte, kN, 0, "h", "8"},
    // A deletion removes what exists of its bytes.
    {"abcd", kDelete, 2, 2, "", "ad"},
    {"abcd", kDelete, 2, 9, "", "a"},
    {"abcd", kDelete, 4, 1, "", "abc"},
    {"abcd", kDelete, 1, 0, "", "abcd"},
    {"abcd", kDelete, 5, 1, "", "abcd"},
    {"abcd", kDelete, 0, 1, "", "abcd"},
    {"", kDelete, 1, 1, "", ""},
};

template <class T>
std::string Answer(T& t, const Case& c) {
  auto byte = [](dos::Byte b) { return b ? std::string(1, static_cast<char>(b)) : "0"; };
  switch (c.op) {
    case kAt:
      return byte(t.At(c.pos));
    case kLast:
      return byte(t.Last());
    case kPiece:
      return Str(t.Piece(c.pos, c.n));
    case kHasAt:
      return t.HasAt(c.pos, c.what) ? "yes" : "no";
    case kFind:
      return std::to_string(t.Find(dos::AsBytes(c.what), c.pos));
    case kFindByte:
      return std::to_string(t.Find(static_cast<dos::Byte>(c.what.at(0)), c.pos));
    case kDelete:
      t.Delete(c.pos, c.n);
      return Str(t.View());
  }
  return "?";
}

TYPED_TEST(PositionRule, Table) {
  for (const Case& c : kCases) {
    TypeParam t;
    Hold(t, c.text);
    EXPECT_EQ(Answer(t, c), c.want)
        << "text \"" << c.text << "\", " << kOpNames[static_cast<int>(c.op)] << ", position "
        << c.pos << ", n " << c.n << ", \"" << c.what << '"';
  }
}

// The fast paths (memcmp, memchr) against the rule's plain form, at every position in and
// around each text.
TYPED_TEST(PositionRule, FastPathsAgreeWithPiecesEverywhere) {
  const std::string needles[] = {"", "a", "ab", "abc", "bcd", "cd", "d", "da", "abcd", "x"};
  for (std::string_view text : {"", "a", "abcd", "xabcd", "abcdabcd"}) {
    TypeParam t;
    Hold(t, text);
    for (std::size_t pos = 0; pos <= kN + 2; ++pos) {
      SCOPED_TRACE("text \"" + std::string(text) + "\", position " + std::to_string(pos));
      for (const std::string& needle : needles)
        EXPECT_EQ(t.HasAt(pos, needle), Str(t.Piece(pos, needle.size())) == needle) << needle;
      for (char c : std::string_view("abdx")) {
        std::size_t first = 0;
        for (std::size_t p = std::max<std::size_t>(pos, 1); p <= text.size() && !first; ++p)
          if (t.At(p) == c) first = p;
        EXPECT_EQ(t.Find(static_cast<dos::Byte>(c), pos), pos ? first : 0) << c;
      }
    }
  }
}

}  // namespace
