// A UTF-8 input: which reading the look takes (as whole runs, with the screen's row), and
// what each class of its characters becomes in each output form.
#include <gtest/gtest.h>

#include <set>

#include "code_page_characters.h"
#include "code_pages.h"
#include "cp866.h"
#include "harness.h"
#include "test_util.h"
#include "utf8.h"

namespace {

using cyrout::Reading;
using testing_util::Hex;

std::string Cp(dos::Bytes b) {
  return std::string(dos::AsChars(b));
}
std::string ReadingRow(const char* reading) {
  return std::string(19, ' ') + Cp(dos::Cp866(u8"Чтение: ")) + reading;
}

struct DetectCase {
  const char* name;
  std::string input;
  Reading reading;
  const char* shown;     // the screen's reading
  std::string expected;  // the CP866 output
};

class ReadingTest : public ::testing::TestWithParam<DetectCase> {};

TEST_P(ReadingTest, TakesTheReadingAndShowsIt) {
  const DetectCase& c = GetParam();
  for (const char* style : {"?", "{article}"}) {
    auto h = Convert(c.input, style, "", "doc.tex", false, c.reading);
    EXPECT_EQ(Hex(h->Written()), Hex(c.expected)) << style;
    EXPECT_EQ(h->screen.Row(16), ReadingRow(c.shown)) << style;
    EXPECT_EQ(h->ex.StandIns(), 0) << style;
  }
}

const DetectCase kDetect[] = {
    {"AsciiOnlyIsEightBit", "a\\'e\r\n", Reading::kGuess, "CP1251", "\r\na\xA9\r\n"},
    {"Utf8Letters", "\xD0\x9F\xD1\x80\xD0\xB8\r\n", Reading::kGuess, "UTF-8",
     "\r\n\x8F\xE0\xA8\r\n"},
    // "Р°" in CP1251 (a valid pair), and a Russian word that no UTF-8 text holds: 8-bit
    // throughout.
    {"Cp1251WithAValidPair", "\xD0\xB0\r\n\xEC\xE8\xF0\r\n", Reading::kGuess, "CP1251",
     "\r\n\x90\xF8\r\n\xAC\xA8\xE0\r\n"},
    // UTF-8 up to a CP1251 line in the middle, then UTF-8 again.
    {"BrokenInTheMiddle", "\xD0\xB0\r\n\xE0\r\n\xD0\xB1\r\n", Reading::kGuess, "CP1251",
     "\r\n\x90\xF8\r\n\xA0\r\n\x90\\textpm{}\r\n"},
    // A sequence that a line end breaks is no character.
    {"SequenceAcrossALineEnd", "\xD0\r\n\xB0\r\n", Reading::kGuess, "CP1251",
     "\r\n\x90\r\n\xF8\r\n"},
    {"BomDropped", "\xEF\xBB\xBF\xD0\xB0 x\r\n", Reading::kGuess, "UTF-8", "\r\n\xA0 x\r\n"},
    {"BomAloneIsUtf8", "\xEF\xBB\xBFx\r\n", Reading::kGuess, "UTF-8", "\r\nx\r\n"},
    // A BOM and nothing else is an empty input, whose output is the empty line alone; a
    // BOM and a line end are an empty line.
    {"BomAloneIsAnEmptyInput", "\xEF\xBB\xBF", Reading::kGuess, "UTF-8", "\r\n"},
    {"BomThenAnEmptyLine", "\xEF\xBB\xBF\r\n", Reading::kGuess, "UTF-8", "\r\n\r\n"},
    // Read as SW's codes, the three bytes are the letters п » ї.
    {"BomReadAsEightBit", "\xEF\xBB\xBF\r\n", Reading::kEightBit, "CP1251",
     "\r\n\xAF\\guillemotright{}\xBF\r\n"},
    {"ForcedEightBit", "\xD0\xB0\r\n", Reading::kEightBit, "CP1251", "\r\n\x90\xF8\r\n"},
    {"ForcedUtf8OnAscii", "a\r\n", Reading::kUtf8, "UTF-8", "\r\na\r\n"},
    {"EmptyInput", "", Reading::kGuess, "CP1251", "\r\n"},
};
INSTANTIATE_TEST_SUITE_P(Inputs, ReadingTest, ::testing::ValuesIn(kDetect),
                         [](const auto& info) { return info.param.name; });

// The look finds the document's start for the replaced preamble in the same pass, and the
// preamble goes in the UTF-8 reading as in the 8-bit one.
TEST(ReadingLook, ReplacesThePreambleOfAUtf8Paper) {
  const std::string paper =
      "\\documentclass{article}\r\n\\input tcilatex\r\n\\begin{document}\r\n"
      "\xD0\x9C\xD0\xB8\xD1\x80 \xC3\xA9\r\n\\end{document}\r\n";
  auto h = Convert(paper, "[12pt]{article}", "", "doc.tex", true);
  EXPECT_EQ(h->Written(),
            "\\documentclass[12pt]{article}\n\\def\\cyrlanguage{russian}\\input{tcilatex-utf8}\n"
            "\\begin{document}\n\n"
            "Мир é\n\\end{document}\n");
  EXPECT_EQ(h->screen.Row(16), ReadingRow("UTF-8"));
  EXPECT_EQ(h->ex.LinesRead(), 2);
}

// A forced UTF-8 reading of bytes that are no UTF-8: each such byte is a counted stand-in,
// shown on the screen.
TEST(ReadingLook, ForcedUtf8CountsWhatIsNoCharacter) {
  auto cp866 = Convert("\xE0\xE1 a\r\n", "?", "", "doc.tex", false, Reading::kUtf8);
  EXPECT_EQ(Hex(cp866->Written()), Hex("\r\n?? a\r\n"));
  EXPECT_EQ(cp866->ex.StandIns(), 2);
  EXPECT_EQ(cp866->screen.Row(17),
            std::string(19, ' ') + Cp(dos::Cp866(u8"Заменено знаком ?:")) + " 2");
  auto utf8 = Convert("\xE0\xE1 a\r\n", "?", "", "doc.tex", true, Reading::kUtf8);
  EXPECT_EQ(utf8->Written(), "\n\uFFFD\uFFFD a\n");
  EXPECT_EQ(utf8->ex.StandIns(), 2);
}

struct CharCase {
  const char* name;
  std::string line;  // UTF-8
  std::string cp866, utf8;
  long long stand_ins = 0;
};
class Utf8InputCharTest : public ::testing::TestWithParam<CharCase> {};

TEST_P(Utf8InputCharTest, EachFormWritesTheClass) {
  const CharCase& c = GetParam();
  auto cp866 = Convert(c.line + "\r\n", "?", "", "doc.tex", false, Reading::kUtf8);
  EXPECT_EQ(Hex(cp866->Written()), Hex("\r\n" + c.cp866 + "\r\n"));
  EXPECT_EQ(cp866->ex.StandIns(), c.stand_ins);
  auto utf8 = Convert(c.line + "\r\n", "?", "", "doc.tex", true, Reading::kUtf8);
  EXPECT_EQ(Hex(utf8->Written()), Hex("\n" + c.utf8 + "\n"));
  EXPECT_EQ(utf8->ex.StandIns(), 0);
}

const CharCase kChars[] = {
    {"RussianLetters", "Мир Ёё", "\x8C\xA8\xE0 \xF0\xF1", "Мир Ёё"},
    // SW's own forms still mean letters: \'e is й, ?` is ч, 0x7F is ю.
    {"SwFormsStayLetters", "\\'e?`\x7F", "\xA9\xE7\xEE", "йчю"},
    {"PunctuationAsTheRawByte", "«—№»", "\\guillemotleft{}\\textemdash{}\xFC\\guillemotright{}",
     "«—№»"},
    {"BoxSigns", "╔═╗│", "\xC9\xCD\xBB\xB3", "╔═╗│"},
    // Ў ї Ґ have the CP1251 codes of SW's substitute letters Ч ч Ю: they are none of them.
    {"SubstituteCodesAreNoLetters", "Ўї Ґ", "\xF6\xF5 \\CYRGUP{}", "Ўї Ґ"},
    {"AccentedLatin", "é à ç ł Ő", "\\'e \\`a \\c{c} \\l{} \\H{O}", "é à ç ł Ő"},
    {"Signs", "×≤½", "\\texttimes{}\\ensuremath{\\leq}\\textonehalf{}", "×≤½"},
    {"OtherScripts", "α中", "??", "α中", 2},
    {"NulStaysNul", std::string("a\0b", 3), std::string("a\0b", 3), std::string("a\0b", 3)},
    // A control word before a character outside ASCII: a blank in UTF-8.
    {"ControlWordBeforeForeign", "\\bfé\\itМ", "\\bf\\'e\\it\x8C", "\\bf é\\it М"},
    // After a name rule the foreign character keeps its place.
    {"NameRuleBeforeForeign", "\\aaé\\o α", "\xA5\\'e\xE8?", "еéшα", 1},
    // The wrapped argument is copied: SW's codes as the CP866 output shows them, any other
    // character as itself.
    {"WrapperArgument", "\\QTR{userB}{Мé}", "{\xCC\\'e}", "{╠é}"},
    // A button's name goes, with the foreign characters in it; those after it keep theirs.
    {"ButtonBeforeForeign", "\\TeXButton{αβ}{γ}δ", "??", "γδ", 2},
};
INSTANTIATE_TEST_SUITE_P(Classes, Utf8InputCharTest, ::testing::ValuesIn(kChars),
                         [](const auto& info) { return info.param.name; });

// Every character of CP1251, CP1250 and CP866, a line each in a UTF-8 paper: the CP866
// output writes the table's bytes for it, the UTF-8 output the character itself, and
// nothing stands in for one. The table holds every character of the three pages.
TEST(Utf8InputPages, EveryCharacterInEachForm) {
  using testing_util::kPageCharacters;
  std::set<char32_t> rows;
  for (const auto& row : kPageCharacters)
    EXPECT_TRUE(rows.insert(row.cp).second) << "U+" << std::hex << unsigned{row.cp};
  for (unsigned b = 0x80; b < 0x100; ++b) {
    const auto byte = static_cast<dos::Byte>(b);
    EXPECT_TRUE(rows.count(dos::Cp1251ToUnicode(byte))) << "CP1251 " << b;
    EXPECT_TRUE(rows.count(dos::Cp866ToUnicode(byte))) << "CP866 " << b;
    if (char32_t cp = testing_util::kCp1250Upper[b - 0x80]) {
      EXPECT_TRUE(rows.count(cp)) << "CP1250 " << b;
    }
  }
  std::string paper;
  std::vector<std::string> chars;
  for (const auto& row : kPageCharacters) {
    dos::Byte bytes[4];
    chars.emplace_back(reinterpret_cast<char*>(bytes), dos::EncodeUtf8(row.cp, bytes));
    paper += "q" + chars.back() + "q\r\n";
  }
  for (bool utf8 : {false, true}) {
    auto h = Convert(paper, "?", "y", "doc.tex", utf8);
    ASSERT_TRUE(h->ex.ReadAsUtf8());
    EXPECT_EQ(h->ex.StandIns(), 0);
    const std::string written = h->Written(), end = utf8 ? "\n" : "\r\n";
    std::size_t at = written.find(end) + end.size();  // after the empty first line
    for (std::size_t i = 0; i < chars.size(); ++i) {
      const std::size_t next = written.find(end, at);
      ASSERT_NE(next, std::string::npos);
      std::string want = "q";
      want.append(utf8 ? chars[i] : kPageCharacters[i].cp866).append("q");
      EXPECT_EQ(Hex(written.substr(at, next - at)), Hex(want))
          << (utf8 ? "UTF-8" : "CP866") << " output, U+" << std::hex
          << unsigned{kPageCharacters[i].cp};
      at = next + end.size();
    }
  }
}

}  // namespace
