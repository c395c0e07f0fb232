// cyrout --utf8: each character class in the UTF-8 output form, the blank after a control
// word, the support line and the preamble, wrapping by characters, and the property that
// ties the form to the CP866 output.
#include <gtest/gtest.h>

#include <random>

#include "code_pages.h"
#include "harness.h"
#include "test_util.h"
#include "utf8.h"

namespace {

using testing_util::Hex;

// SW's 8-bit codes, read as such: a pair of them may well be a UTF-8 character too.
constexpr cyrout::Reading k8Bit = cyrout::Reading::kEightBit;

std::string Utf8Run(const std::string& input, const std::string& style = "?",
                    const std::string& keep = "") {
  return Convert(input, style, keep, "doc.tex", true, k8Bit)->Written();
}

// A line as its own document, without a preamble to replace: the output is the empty first
// line and the converted line.
std::string Utf8Line(const std::string& line) {
  std::string out = Utf8Run(line + "\r\n");
  EXPECT_EQ(out.substr(0, 1), "\n") << Hex(out);
  return out.substr(1, out.size() - 2);
}

struct FormCase {
  const char* name;
  std::string line;      // SW's bytes (CP1251 where Russian)
  std::string expected;  // UTF-8, the line end left off
};

class Utf8FormTest : public ::testing::TestWithParam<FormCase> {};

TEST_P(Utf8FormTest, WritesTheCharacter) {
  const FormCase& c = GetParam();
  EXPECT_EQ(Hex(Utf8Line(c.line)), Hex(c.expected)) << "line: " << Hex(c.line);
}

const FormCase kForms[] = {
    // Letters, in every form SW saves them.
    {"RawLetters", "\xCC\xEE\xF1\xEA\xE2\xE0 \xA8\xB8 \xDF\xFF", "Москва Ёё Яя"},
    {"SubstituteCodeAndLigatures", "\x7F ?` !` ?x", "ю ч Ч ?x"},
    {"NameRules", "\\aa \\AE}\\ss \\Eth \\yen \\o.", "еЖ}ЯРЮш."},
    {"AccentPairsAndDotlessI", "\\`a\\~n\\\"e\\'\\i \\^\\i}", "аслно}"},
    {"CedillaPairs", "\\c c\\c C", "зЗ"},
    {"EndOfLineLetterJoins", "x\\o", "xш%"},
    {"MathNamesStayAscii", "$\\dint\\dsum$", "$\\int\\sum$"},
    // Punctuation: the character itself, never a LaTeX form.
    {"Punctuation", "\x97\xAB\xBB\x85\x96\xB9\xA0\xB0\x84\x93", "—«»…–№\u00A0°„“"},
    {"PunctuationOutsideCp866", "\x80\x88\x98\x99\xA6\xAD\xB2\xBD", "Ђ€˜™¦\u00ADІЅ"},
    // What is copied, not converted, shows as the CP866 output shows it.
    {"WrapperArgumentAsCp866Shows", "\\QTR{userB}{\xCC\x97}x", "{╠Ч}x"},
    // A control word that a non-ASCII character follows gets a blank, any other stays.
    {"ControlWordBeforeLetter", "\\hfill\xCC\xEE", "\\hfill Мо"},
    {"ControlWordBeforePunctuation", "\\bf\xAB", "\\bf «"},
    {"NamedLetterAfterControlWord", "\\it\\aa ", "\\it е"},
    {"EscapedBackslashesNoWord", "\\\\\xE0 \\\\\\\\\xE0", "\\\\а \\\\\\\\а"},
    {"OddRunIsAWord", "\\\\\\x\xE0", "\\\\\\x а"},
    {"ControlSymbolNoBlank", "\\,\xE0\\%\xE0", "\\,а\\%а"},
    {"AsciiAfterControlWordUntouched", "\\bf x\\bf{\xE0}", "\\bf x\\bf{а}"},
};
INSTANTIATE_TEST_SUITE_P(Classes, Utf8FormTest, ::testing::ValuesIn(kForms),
                         [](const auto& info) { return info.param.name; });

struct DocCase {
  const char* name;
  std::string input;
  std::string style, keep;
  std::string expected;
};
class Utf8DocumentTest : public ::testing::TestWithParam<DocCase> {};

TEST_P(Utf8DocumentTest, WritesExactly) {
  const DocCase& c = GetParam();
  EXPECT_EQ(Hex(Utf8Run(c.input, c.style, c.keep)), Hex(c.expected));
}

const std::string kDoc =
    "\\documentclass{article}\r\n"
    "\\input tcilatex\r\n"
    "\\begin{document}\r\n"
    "\xCF\xF0\xE8\xE2\xE5\xF2\r\n"
    "\\end{document}\r\n";

const DocCase kDocs[] = {
    {"ReplacedPreambleIsTodaysLatex", kDoc, "[12pt]{article}", "",
     "\\documentclass[12pt]{article}\n\\def\\cyrlanguage{russian}\\input{tcilatex-utf8}\n"
     "\\begin{document}\n\n"
     "Привет\n\\end{document}\n"},
    {"KeptSupportLineLoadsTheUtf8Support", kDoc, "?", "y",
     "\n\\documentclass{article}\n\\def\\cyrlanguage{russian}\\input{tcilatex-utf8}\n"
     "\\begin{document}\n"
     "Привет\n\\end{document}\n"},
    {"KeptSupportLineWithExtension", "\\input tcilatex.tex %x\r\n", "?", "y",
     "\n\\input{tcilatex-utf8} %x\n"},
    {"OtherFileKeepsItsName", "\\input tcilatexold\r\n\\input tcilatex-utf8\r\n", "?", "y",
     "\n\\input{tcilatexold}\\input{tcilatex-utf8}%\n"},
    // TeX's own "\input name" goes as LaTeX's "\input{name}", which pandoc reads too: the
    // blanks before the name go, the blank after it went with it in TeX, and at the line's
    // end a "%" joins the next line as TeX did. "}" and "%" leave a name as it stands.
    {"BareInputBraced", "a \\input  chapter next\r\n", "?", "", "\na \\input{chapter}next\n"},
    {"BareInputAtLineEndJoins", "\\input chapter\r\ntext\r\n", "?", "", "\n\\input{chapter}text\n"},
    {"BareInputBeforeControlWord", "\\input chapter\\relax\r\n", "?", "",
     "\n\\input{chapter}\\relax\n"},
    {"BareInputBeforeBraceStays", "{\\input chapter}\r\n", "?", "", "\n{\\input chapter}\n"},
    {"BareInputBeforeCommentStays", "\\input chapter%x\r\n", "?", "", "\n\\input chapter%x\n"},
    {"SupportLineInTheDroppedLinesPlace", kDoc, "?", "",
     "\n\\documentclass{article}\n\\def\\cyrlanguage{russian}\\input{tcilatex-utf8}\n"
     "\\begin{document}\nПривет\n\\end{document}\n"},
    // A file's name is no text: its SW bytes are the name the file has on the user's disk,
    // its CP1251 characters, whatever the rules would make of them as text.
    {"FileNameIsItsCp1251Name", "\\input{\xE3\xEB\xE0\xE2\xE0\xB9} \xE3\r\n", "?", "",
     "\n\\input{глава№} г\n"},
    // "\bf%" joined with a Russian word: the blank goes in where the line is written.
    {"JoinedLineGetsTheBlank", "\\bf%\r\n\xF2\xE5\xEA\xF1\xF2\r\n", "?", "", "\n\\bf текст\n"},
    {"JoinedAsciiLetterBlankOnce", "\\bf%\r\nr\r\n", "?", "", "\n\\bf r\n"},
};
INSTANTIATE_TEST_SUITE_P(Documents, Utf8DocumentTest, ::testing::ValuesIn(kDocs),
                         [](const auto& info) { return info.param.name; });

// The CP866 output made UTF-8 as a reader would: each byte as CP866, CR LF as LF, and a
// blank between a control word and a non-ASCII character after it.
std::string Cp866AsUtf8(const std::string& cp866) {
  std::string text;
  for (std::size_t i = 0; i < cp866.size(); ++i) {
    const auto b = static_cast<dos::Byte>(cp866[i]);
    if (b == '\r' && i + 1 < cp866.size() && cp866[i + 1] == '\n') continue;
    dos::Byte bytes[4];
    std::size_t n = dos::EncodeUtf8(dos::Cp866ToUnicode(b), bytes);
    text.append(reinterpret_cast<const char*>(bytes), n);
  }
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] != '\\') {
      out += text[i++];
      continue;
    }
    std::size_t run = 0;
    while (i + run < text.size() && text[i + run] == '\\') ++run;
    out.append(run, '\\');
    i += run;
    std::size_t end = i;
    while (end < text.size() && std::isalpha(static_cast<unsigned char>(text[end]))) ++end;
    out.append(text, i, end - i);
    if (run % 2 == 1 && end > i && end < text.size() && (text[end] & 0x80)) out += ' ';
    i = end;
  }
  return out;
}

// Inputs of SW's forms and markup without punctuation, in lines of every length around the
// wrap and join bounds: the UTF-8 form is the CP866 output read as CP866.
TEST(Utf8OutputProperty, IsTheCp866OutputReadAsCp866) {
  const std::string pieces[] = {"\xCC",  "\xEE",   "\xF1",  "\xFF",     "\xA8",    "\xB8",
                                "\x7F",  "a",      "Z",     " ",        " ",       " ",
                                "%",     "\\",     "\\bf",  "\\hfill",  "?`",      "!`",
                                "\\aa ", "\\o",    "\\o ",  "{",        "}",       "\\c",
                                " c",    "\\'\\i", "\\~n",  "\\\\",     "$",       "\\QTR{userB}{",
                                "\xD7x", "\\ss",   "\\Eth", "\\it",     "\\yen\\", "\r\n",
                                "\r\n",  "\\dint", "7",     "\\text{ }"};
  std::mt19937 rng(18);
  for (int round = 0; round < 3000; ++round) {
    std::string input;
    const std::size_t n = rng() % 120;
    for (std::size_t i = 0; i < n; ++i) input += pieces[rng() % std::size(pieces)];
    for (const char* keep : {"", "y"}) {
      const std::string cp866 = Convert(input, "?", keep, "doc.tex", false, k8Bit)->Written();
      const std::string utf8 = Convert(input, "?", keep, "doc.tex", true, k8Bit)->Written();
      ASSERT_EQ(Hex(utf8), Hex(Cp866AsUtf8(cp866))) << "input: " << Hex(input);
    }
  }
}

// Lines of Russian words on either side of the bounds, counted in characters: 90 (broken),
// 60 (whole, though 120 bytes in UTF-8), a head of 55 before a continuation (written alone)
// and one of 42 (joined).
TEST(Utf8OutputWrap, BreaksWhereCp866Does) {
  std::string words;
  for (int i = 0; i < 15; ++i) words += "\xE0\xE1\xE2\xE3\xE4 ";  // абвгд
  const struct {
    std::string input;
    long lines;
  } cases[] = {
      {words + "\r\nx\r\n", 4},
      {words.substr(0, 60) + "\r\nx\r\n", 3},
      {words.substr(0, 55) + "\xE0%\r\n\xE1\r\nx\r\n", 4},
      {words.substr(0, 42) + "\xE0%\r\n\xE1\r\nx\r\n", 3},
  };
  for (const auto& c : cases) {
    const std::string cp866 = Convert(c.input, "?")->Written();
    const std::string utf8 = Convert(c.input, "?", "", "doc.tex", true)->Written();
    EXPECT_EQ(Hex(utf8), Hex(Cp866AsUtf8(cp866)));
    EXPECT_EQ(std::count(cp866.begin(), cp866.end(), '\n'), c.lines) << Hex(cp866);
  }
}

}  // namespace
