// LineView's text test, which the filters ask at every line and backslash: the same answers
// as a short string's piece compare, at every position in and around a line.
#include "line_view.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LineView, HasAtAgreesWithPieceCompareEverywhere) {
  const std::string texts[] = {"", "a", "ab", "abc", "bcd", "cd", "d", "de", "abcd", "abcde", "x"};
  dos::LineView<16> line;
  dos::ShortString<16> same;
  for (std::string text_line : {"", "a", "abcd", "xabcd"}) {
    // A longer line first, so that the bytes past the line's end go on with the text.
    line.Assign(dos::AsBytes("abcdeabcde"));
    line.Assign(dos::AsBytes(text_line));
    same.Assign(dos::AsBytes(text_line));
    for (std::size_t pos = 0; pos <= 7; ++pos)
      for (const std::string& text : texts)
        EXPECT_EQ(line.HasAt(pos, text), same.HasAt(pos, text))
            << "line \"" << text_line << "\", position " << pos << ", text \"" << text << '"';
  }
}

}  // namespace
