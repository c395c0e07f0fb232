// cyrin and then cyrout give back the CP866 text that went in, for any text made of
// letters, digits, blanks and punctuation that neither filter treats as markup, in lines
// short enough that cyrout neither joins nor wraps them.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "code_pages.h"
#include "test_bytes.h"
#include "test_util.h"
#include "utf8.h"

namespace {

using testing_util::SameBytes;

// The 66 letters of CP866 (А..я and Ё ё), its signs that CP1251 has under codes that SW
// takes as text (Є є Ї ў ° · № ¤ and the no-break space), the digits, the blank and the
// ASCII punctuation without the backslash, "%" and braces.
std::string Alphabet() {
  std::string a;
  for (int b = 0x80; b <= 0xAF; ++b) a += static_cast<char>(b);
  for (int b = 0xE0; b <= 0xF1; ++b) a += static_cast<char>(b);
  a += "\xF2\xF3\xF4\xF7\xF8\xFA\xFC\xFD\xFF";
  a += "0123456789 ";
  for (char c : std::string("!\"#$&'()*+,-./:;<=>?@[]^_`|~")) a += c;
  return a;
}

// A text of up to 30 lines, CR LF after each; no line holds "?`" or "!`" or has 80 bytes or
// more.
std::string RandomText(std::mt19937& rng) {
  static const std::string alphabet = Alphabet();
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1), lines(1, 30),
      length(0, 79);
  std::string text;
  for (std::size_t l = lines(rng); l > 0; --l) {
    std::string line;
    for (std::size_t n = length(rng); line.size() < n;) {
      char c = alphabet[pick(rng)];
      if (c == '`' && !line.empty() && (line.back() == '?' || line.back() == '!')) continue;
      line += c;
    }
    text += line + "\r\n";
  }
  return text;
}

TEST(RoundTrip, CyrinThenCyroutGivesTheTextBack) {
#ifndef CYROUT_PATH
  GTEST_SKIP() << "the cyrout program is not part of this build";
#else
  std::mt19937 rng(20240229);
  for (int trial = 0; trial < 100; ++trial) {
    std::string text = RandomText(rng);
    testing_util::TempDir dir;
    testing_util::WriteFile(dir / "text.txt", text);
    testing_util::RunResult in = testing_util::RunProgram(CYRIN_PATH, {"text.txt"}, dir.path());
    ASSERT_EQ(in.exit_code, 0) << in.out;
    testing_util::RunResult out =
        testing_util::RunProgram(CYROUT_PATH, {"textsw.txt", "?", "y"}, dir.path());
    ASSERT_EQ(out.exit_code, 0) << out.out;
    // cyrout starts its output with an empty line.
    ASSERT_TRUE(SameBytes(testing_util::ReadFile(dir / "output.tex"), "\r\n" + text))
        << "trial " << trial;
  }
#endif
}

// The same text saved in UTF-8 goes the same way: cyrin reads it as UTF-8 and cyrout gives
// back the text's Russian words, in CP866.
std::string AsUtf8(const std::string& cp866) {
  std::string utf8;
  for (unsigned char c : cp866) {
    dos::Byte bytes[4];
    std::size_t n = dos::EncodeUtf8(dos::Cp866ToUnicode(c), bytes);
    utf8.append(reinterpret_cast<const char*>(bytes), n);
  }
  return utf8;
}

TEST(RoundTrip, Utf8ThroughCyrinThenCyroutGivesTheWordsBack) {
#ifndef CYROUT_PATH
  GTEST_SKIP() << "the cyrout program is not part of this build";
#else
  std::mt19937 rng(20261231);
  for (int trial = 0; trial < 50; ++trial) {
    std::string text = RandomText(rng);
    testing_util::TempDir dir;
    testing_util::WriteFile(dir / "text.txt", AsUtf8(text));
    testing_util::RunResult in = testing_util::RunProgram(CYRIN_PATH, {"text.txt"}, dir.path());
    ASSERT_EQ(in.exit_code, 0) << in.out;
    testing_util::RunResult out =
        testing_util::RunProgram(CYROUT_PATH, {"textsw.txt", "?", "y"}, dir.path());
    ASSERT_EQ(out.exit_code, 0) << out.out;
    ASSERT_TRUE(SameBytes(testing_util::ReadFile(dir / "output.tex"), "\r\n" + text))
        << "trial " << trial;
  }
#endif
}

}  // namespace
