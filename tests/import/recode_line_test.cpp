// RecodeLine: every byte value, the letters by name, the four substitute forms and the
// cut at the end of a line's store.
#include "recode_line.h"

#include <gtest/gtest.h>

#include <string>

#include "cp866.h"
#include "test_bytes.h"

namespace {

using cyrin::RecodeLine;
using testing_util::SameBytes;
using testing_util::Str;

std::string Recode(std::string_view in) {
  static cyrin::Line out;
  RecodeLine(reinterpret_cast<const dos::Byte*>(in.data()), in.size(), out);
  return Str(out);
}

// The rule and its exceptions as the letter convention states them, written apart from
// the code's table so that one can catch the other.
struct Range {
  unsigned first, last, out_first;
};
constexpr Range kMoved[] = {{0x80, 0x9F, 0xC0},
                            {0xA0, 0xAF, 0xE0},
                            {0xE0, 0xEF, 0xF0},
                            {0xF0, 0xF0, 0xA8},
                            {0xF1, 0xF1, 0xB8}};  // ..., Ё, ё
constexpr std::size_t K = cyrin::kLineSize;
struct Form {
  unsigned in;
  const char* out;
  std::size_t size;
};
constexpr Form kForms[] = {
    {0x97, "\x21\x60", 2},              // Ч
    {0x9E, "\x5C\x79\x65\x6E\x20", 5},  // Ю
    {0xE7, "\x3F\x60", 2},              // ч
    {0xEE, "\x7F", 1},                  // ю
};

// CP866's signs reach SW as the same character (the literal reading passed them raw, as
// letters: ┌ as Ъ, № as ь): box lines as "|" "-" "=", blocks and shades as "#", every
// other box sign (corners, joints) as "+"; the signs after Ё ё under their CP1251 codes,
// or a stand-in where CP1251 lacks them or has them under a substitute code.
struct Sign {
  unsigned in;
  char out;
};
constexpr Sign kBoxLines[] = {{0xB3, '|'}, {0xBA, '|'}, {0xC4, '-'}, {0xCD, '='},
                              {0xB0, '#'}, {0xB1, '#'}, {0xB2, '#'}, {0xDB, '#'},
                              {0xDC, '#'}, {0xDD, '#'}, {0xDE, '#'}, {0xDF, '#'}};
constexpr Sign kSigns[] = {
    {0xF2, '\xAA'}, {0xF3, '\xBA'}, {0xF4, '\xAF'}, {0xF5, 'i'},    {0xF6, 'U'},
    {0xF7, '\xA2'}, {0xF8, '\xB0'}, {0xF9, '*'},    {0xFA, '\xB7'}, {0xFB, 'v'},
    {0xFC, '\xB9'}, {0xFD, '\xA4'}, {0xFE, '#'},    {0xFF, '\xA0'},  // Є є Ї ї Ў ў ° ∙ · √ № ¤ ■
};

std::string Expected(unsigned b) {
  for (const Form& f : kForms)
    if (f.in == b) return std::string(f.out, f.size);
  for (const Range& r : kMoved)
    if (b >= r.first && b <= r.last)
      return std::string(1, static_cast<char>(r.out_first + b - r.first));
  for (const Sign& s : kSigns)
    if (s.in == b) return std::string(1, s.out);
  for (const Sign& s : kBoxLines)
    if (s.in == b) return std::string(1, s.out);
  if (b >= 0xB0 && b <= 0xDF) return "+";
  return std::string(1, static_cast<char>(b));
}

TEST(RecodeLine, EveryByteAlone) {
  for (unsigned b = 0; b < 256; ++b) {
    std::string in(1, static_cast<char>(b));
    EXPECT_TRUE(SameBytes(Recode(in), Expected(b))) << "byte 0x" << std::hex << b;
  }
}

TEST(RecodeLine, HighBytesInOneLine) {
  // 0x80..0xFF: the forms of Ч, Ю and ч make 134 bytes of the 128.
  std::string in, want;
  for (unsigned b = 0x80; b <= 0xFF; ++b) in += static_cast<char>(b), want += Expected(b);
  ASSERT_EQ(want.size(), 134u);
  EXPECT_TRUE(SameBytes(Recode(in), want));
}

TEST(RecodeLine, AlphabetBecomesCp1251ButFourLetters) {
  // The 66 letters in alphabet order; in CP1251 А..я are 0xC0..0xFF in one run, Ё and ё
  // stand apart.
  auto alphabet =
      dos::Cp866(u8"ЁАБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюяё");
  ASSERT_EQ(alphabet.size, 66u);
  std::string want = "\xA8";
  for (unsigned c = 0xC0; c <= 0xFF; ++c) {
    switch (c) {
      case 0xD7:
        want += "!`";
        break;  // Ч
      case 0xDE:
        want += "\\yen ";
        break;  // Ю
      case 0xF7:
        want += "?`";
        break;  // ч
      case 0xFE:
        want += "\x7F";
        break;  // ю
      default:
        want += static_cast<char>(c);
    }
  }
  want += "\xB8";
  EXPECT_TRUE(SameBytes(Recode(dos::AsChars(alphabet.View())), want));
}

struct Case {
  const char* name;
  std::string in, want;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class RecodeCases : public testing::TestWithParam<Case> {};

TEST_P(RecodeCases, GivesExactBytes) {
  EXPECT_TRUE(SameBytes(Recode(GetParam().in), GetParam().want));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, RecodeCases,
    testing::Values(
        Case{"Empty", "", ""},
        Case{"Privet", "\x8F\xE0\xA8\xA2\xA5\xE2", "\xCF\xF0\xE8\xE2\xE5\xF2"},
        Case{"CheAYu", "\x97\xA0\xEE", "\x21\x60\xE0\x7F"},  // Ч а ю
        Case{"YuLYa", "\x9E\xAB\xEF", "\\yen \xEB\xFF"},     // Ю л я
        Case{"YoBecomesCp1251", "\xF0\xF1", "\xA8\xB8"},     // Ё ё
        Case{"RawDelPasses",
             "a\x7F"
             "b",
             "a\x7F"
             "b"},  // same as a recoded ю
        Case{"Cp1251CodesOfTheFourAreSigns", "\xD7\xDE\xF7\xFE", "+#\xA2#"},  // ╫ ▐ ў ■
        Case{"FormsInInputNotEscaped", "?`!`\\yen %{}", "?`!`\\yen %{}"},
        Case{"ControlBytesPass", std::string("\t\n\0\x1B", 4), std::string("\t\n\0\x1B", 4)},
        Case{"BoxDrawingStandIns", "\xB0\xC4\xDF", "#-#"},                  // ░ ─ ▀
        Case{"SignsAfterLetters", "\xF2\xF8\xFF\xFC", "\xAA\xB0\xA0\xB9"},  // Є ° no-break space №
        // A drawn table: ┌──┬─┐ │а │ ╔═╗.
        Case{"DrawnTable", "\xDA\xC4\xC4\xC2\xC4\xBF \xB3\xA0 \xB3 \xC9\xCD\xBB",
             "+--+-+ |\xE0 | +=+"},
        Case{"RangeEdges", "\x80\x9F\xA0\xAF\xE0\xEF", "\xC0\xDF\xE0\xEF\xF0\xFF"},
        Case{"JustOutsideRanges", "\x7E\xAF\xB0\xDF\xE0\xF1\xF2", "\x7E\xEF##\xF0\xB8\xAA"}),
    [](const auto& info) { return std::string(info.param.name); });

// The cut at the store's end: the replacement that crosses it is cut there, later ones are
// dropped. (The driver never lets it happen to a line of a file.)
std::string Yens(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += "\\yen ";
  return s;
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, RecodeCases,
    testing::Values(Case{"YuFillExactly", std::string(K / 5, '\x9E'), Yens(K / 5)},
                    Case{"CheCutAfterFirstByte", std::string(K - 1, 'A') + "\x97",
                         std::string(K - 1, 'A') + "!"},
                    Case{"YuCutAndLaterDropped", std::string(K - 2, 'A') + "\x9E\xA0",
                         std::string(K - 2, 'A') + "\\y"},
                    Case{"YuEndingOnTheLastByte",
                         std::string(K - 5, 'A') + "\x9E"
                                                   "x",
                         std::string(K - 5, 'A') + "\\yen "},
                    Case{"CheEndingOnTheLastByteThenDropped", std::string(K - 2, 'a') + "\xE7\xA0",
                         std::string(K - 2, 'a') + "?`"},
                    Case{"FullLinePlainUnchanged", std::string(K, 'z'), std::string(K, 'z')},
                    Case{"YuSpreadOverTheLine", std::string(20000, '\x9E'), Yens(K / 5)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// Each test below goes through both builds of the walk: in the wider vector registers
// where the processor has them, and in the build's own.
class BothWalks {
 public:
  explicit BothWalks(bool wide) { cyrin::UseWideVectors(wide); }
  ~BothWalks() { cyrin::UseWideVectors(true); }
};

// The line is recoded a block at a time and the forms put in between: every form at every
// position of lines of every length, and of lines that reach the cut, into an OutLine that
// held a longer line before, against the byte-by-byte reading with its cut.
TEST(RecodeLine, EveryFormAtEveryPositionOfEveryLength) {
  for (bool wide : {true, false}) {
    SCOPED_TRACE(wide ? "wide walk" : "the build's walk");
    BothWalks walk(wide);
    const unsigned kFill[] = {0x41, 0xA0, 0xE5, 0x9E};  // A, а, х, and a line full of Ю
    auto check = [](const std::string& in) {
      std::string want;
      for (unsigned char c : in) want += Expected(c);
      want.resize(std::min(want.size(), K));
      static cyrin::Line out_line(dos::AsBytes(std::string(K, 'z')));  // used from the start
      RecodeLine(reinterpret_cast<const dos::Byte*>(in.data()), in.size(), out_line);
      ASSERT_TRUE(SameBytes(Str(out_line), want)) << "into a used OutLine, length " << in.size();
    };
    for (unsigned fill : kFill) {
      for (const Form& f : kForms) {
        for (std::size_t len = 1; len <= 100; ++len) {
          for (std::size_t at = 0; at < len; ++at) {
            std::string in(len, static_cast<char>(fill));
            in[at] = static_cast<char>(f.in);
            check(in);
          }
        }
        for (std::size_t at = 0; at < 40; ++at) {  // the form's bytes cross the cut
          std::string in = std::string(K - 40, 'q') + std::string(40, static_cast<char>(fill));
          in[K - 40 + at] = static_cast<char>(f.in);
          check(in);
        }
      }
    }
  }
}

// The driver recodes straight into the output's buffer, whole and uncut, reading past the
// line's end into the bytes after it: every form at every position, and two forms side by
// side, with the bytes after the line all of them substitute letters (which must not count)
// and the output buffer's scratch full of old bytes.
TEST(RecodeLine, IntoABufferEveryFormAtEveryPosition) {
  for (bool wide : {true, false}) {
    SCOPED_TRACE(wide ? "wide walk" : "the build's walk");
    BothWalks walk(wide);
    const unsigned kFill[] = {0x41, 0xA0, 0xE5, 0x9E};
    auto check = [](const std::string& in) {
      std::string want;
      for (unsigned char c : in) want += Expected(c);
      std::string padded = in + std::string(cyrin::kRecodeSlack, '\x97');
      std::string out(cyrin::kLongestForm * in.size() + cyrin::kRecodeSlack, '\xEE');
      auto* o = reinterpret_cast<dos::Byte*>(out.data());
      std::size_t n = RecodeLine(reinterpret_cast<const dos::Byte*>(padded.data()), in.size(), o);
      ASSERT_TRUE(SameBytes(out.substr(0, n), want)) << "length " << in.size();
    };
    check("");
    for (unsigned fill : kFill) {
      for (const Form& f : kForms) {
        for (std::size_t len = 1; len <= 70; ++len) {
          for (std::size_t at = 0; at < len; ++at) {
            std::string in(len, static_cast<char>(fill));
            in[at] = static_cast<char>(f.in);
            check(in);
            if (at + 1 < len) in[at + 1] = static_cast<char>(kForms[0].in);
            check(in);
          }
        }
      }
    }
  }
}
