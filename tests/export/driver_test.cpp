// The whole conversion over memory: exact output bytes and the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "cp866.h"
#include "harness.h"
#include "test_util.h"

namespace {

using testing_util::Hex;

struct RunCase {
  const char* name;
  std::string input;
  std::string style, keep;
  std::string output;
};

class ExportRunTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(ExportRunTest, WritesExactly) {
  const RunCase& c = GetParam();
  auto h = Convert(c.input, c.style, c.keep);
  EXPECT_EQ(Hex(h->Written()), Hex(c.output));
}

const std::string kDoc =
    "\\documentclass{article}\r\n"
    "\\input tcilatex\r\n"
    "\\begin{document}\r\n"
    "\xCF\xF0\xE8\xE2\xE5\xF2 \\`a\\~n\\\"e\r\n"
    "\\end{document}\r\n";

// SW writes a paragraph as one line: 1,600 bytes of text and math.
const std::string kParagraph = [] {
  std::string s;
  while (s.size() < 1600) s += "Let $f(x)=\\sum_{k=0}^{n} a_k x^k$ be given; then \\dots{} ";
  return s;
}();

const RunCase kCases[] = {
    {"PreambleReplaced", kDoc, "[12pt]{article}", "",
     "\\documentstyle[12pt]{article}\r\n\\def\\cyrlanguage{russian}\\input tcilatex\r\n"
     "\\begin{document}\r\n\r\n"
     "\x8F\xE0\xA8\xA2\xA5\xE2 \xA0\xE1\xAB\r\n\\end{document}\r\n"},
    {"NoStyleGivesBareDocumentstyle", "\\begin{document}\r\nx\r\n", "", "",
     "\\documentstyle\r\n\\def\\cyrlanguage{english}\\input tcilatex\r\n\\begin{document}\r\n\r\n"
     "x\r\n"},
    {"BeginDocumentWithMoreText", "a\r\n\\begin{document}% here\r\nx\r\n", "{article}", "",
     "\\documentstyle{article}\r\n\\def\\cyrlanguage{english}\\input tcilatex\r\n"
     "\\begin{document}\r\n\r\nx\r\n"},
    // A file without "\begin{document}" (a chapter) is all text: converted whole, no
    // preamble lines, the macro-file line dropped as always.
    {"NoBeginDocumentKeepsText", "a\r\n\\input tcilatex\r\nb\r\n", "{article}", "",
     "\r\na\r\nb\r\n"},
    {"NoBeginDocumentEmptyInput", "", "{article}", "", "\r\n"},
    {"KeepOptions", kDoc, "[12pt]{article}", "y",
     "\r\n\\documentclass{article}\r\n\\def\\cyrlanguage{russian}\\input tcilatex\r\n"
     "\\begin{document}\r\n"
     "\x8F\xE0\xA8\xA2\xA5\xE2 \xA0\xE1\xAB\r\n\\end{document}\r\n"},
    // The dropped macro-file line's place goes to the support line.
    {"QuestionMarkKeepsPreambleReplacesMacroLine", kDoc, "?", "",
     "\r\n\\documentclass{article}\r\n\\def\\cyrlanguage{russian}\\input tcilatex\r\n"
     "\\begin{document}\r\n"
     "\x8F\xE0\xA8\xA2\xA5\xE2 \xA0\xE1\xAB\r\n\\end{document}\r\n"},
    {"UpperCaseYKeepsNothing", "\\input tcilatex\r\n\\textbf{a}\\dint\r\n", "?", "Y",
     "\r\n\\textbf{a}\\int\r\n"},
    {"MacroLineWithExtension", "\\input tcilatex.tex\r\nx\r\n", "?", "", "\r\nx\r\n"},
    {"MacroLineLastBecomesEmpty", "x\r\n\\input tcilatex", "?", "", "\r\nx\r\n\r\n"},
    {"SecondMacroLineStays", "\\input tcilatex\r\n\\input tcilatex\r\nx\r\n", "?", "",
     "\r\n\\input tcilatex\r\nx\r\n"},
    {"EmptyInputKept", "", "", "y", "\r\n"},
    {"EmptyInputQuestion", "", "?", "", "\r\n"},
    {"LastLineUnchanged", "a%\r\nb%", "?", "", "\r\nab%\r\n"},
    {"LongLastLineWhole", std::string(90, 'a'), "?", "", "\r\n" + std::string(90, 'a') + "\r\n"},
    // No line is cut: one longer than a line's store goes on as the next line.
    {"LongLineWhole", std::string(300, 'a') + "\r\nb\r\n", "?", "",
     "\r\n" + std::string(300, 'a') + "\r\nb\r\n"},
    {"LineOverTheStoreGoesOn", std::string(70000, 'a') + "\r\nb\r\n", "?", "",
     "\r\n" + std::string(65535, 'a') + "\r\n" + std::string(4465, 'a') + "\r\nb\r\n"},
    {"ParagraphBrokenOnceKeepsEveryByte", kParagraph + "\r\nx", "?", "",
     "\r\n" + kParagraph.substr(0, kParagraph.find(' ', 60) + 1) + "\r\n" +
         kParagraph.substr(kParagraph.find(' ', 60) + 1) + "\r\nx\r\n"},
    {"JoinsGrowOneLine", "one%\r\ntwo%\r\nthree\r\n", "?", "", "\r\nonetwothree\r\n"},
    {"NameAtLineEndJoins", "\\'a\\aa\r\nb\r\n", "?", "",
     "\r\n\xA1\xA5"
     "b\r\n"},
    {"SplitCedilla", "abc de\\c\r\nc fg\r\n", "?", "", "\r\nabc de\xA7 fg\r\n"},
    {"WrapperAcrossLines", "a\\QTR{userB}{x\r\n\r\ny}z\r\n", "?", "", "\r\na{x\r\n\r\ny}z\r\n"},
    {"WrapperOpenAtEnd", "\\QTR{userB}{x\r\ny", "?", "", "\r\n{x\r\ny\r\n"},
    // Line ends of every kind, and the end mark.
    {"LoneLfEndsLine", "a\nb\n", "?", "", "\r\na\r\nb\r\n"},
    {"LoneCrEndsLine", "a\rb", "?", "", "\r\na\r\nb\r\n"},
    {"LfCrIsTwoLineEnds", "a\n\rb", "?", "", "\r\na\r\n\r\nb\r\n"},
    {"EndMarkStops",
     "a\r\nb\x1A"
     "c\r\nd\r\n",
     "?", "", "\r\na\r\nb\r\n"},
    {"EndMarkAlone", "\x1A", "?", "", "\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Documents, ExportRunTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Where each written line comes from, as a reader of the output that names its lines needs
// it: the input line that the line's text begins on, one for each line written.
struct OriginCase {
  const char* name;
  std::string input, style, keep;
  std::vector<long long> origins;
};

struct Recorder final : cyrout::LineOrigins {
  void Wrote(long long input_line) override { lines.push_back(input_line); }
  std::vector<long long> lines;
};

class ExportOriginTest : public ::testing::TestWithParam<OriginCase> {};

TEST_P(ExportOriginTest, EachLineNamesItsInputLine) {
  const OriginCase& c = GetParam();
  auto h = std::make_unique<ExportHarness>(c.input);
  Recorder recorder;
  h->ex.Run({.input = "doc.tex", .style = c.style, .keep = c.keep, .origins = &recorder});
  const std::string written = h->Written();
  EXPECT_EQ(recorder.lines, c.origins) << Hex(written);
  EXPECT_EQ(recorder.lines.size(),
            static_cast<std::size_t>(std::count(written.begin(), written.end(), '\n')));
}

const std::string kLongLine = [] {
  std::string s;
  for (int i = 0; i < 10; ++i) s += "wwwwwwwww ";
  return s;
}();

// The first line written is the empty line before the first, from no input line (0).
const OriginCase kOriginCases[] = {
    {"LineByLine", "a\r\nb\r\nc\r\n", "?", "", {0, 1, 2, 3}},
    {"PercentJoin", "a%\r\nb\r\nc\r\n", "?", "", {0, 1, 3}},
    {"ArgumentJoin", "see (\\ref\r\n{e5c}) here\r\nnext\r\n", "?", "", {0, 1, 3}},
    {"LongLineBroken", "a\r\n" + kLongLine + "\r\nb\r\n", "?", "", {0, 1, 2, 2, 3}},
    {"MacroFileLineDropped", "a\r\n\\input tcilatex\r\nb\r\n", "?", "", {0, 1, 3}},
    {"BoldArgumentOverLines", "\\QTR{userB}{a\r\nb} c\r\nd\r\n", "?", "", {0, 1, 2, 3}},
    // The lines that stand for the preamble (the support line among them) come from its
    // "\begin{document}", and the lines after it keep their numbers.
    {"PreambleReplaced",
     "\\documentclass{article}\r\n\\begin{document}\r\nx\r\ny\r\n",
     "{article}",
     "",
     {2, 2, 2, 2, 3, 4}},
    // The support line before "\begin{document}" of a Russian paper comes from that line.
    {"SupportLineBeforeTheDocument",
     "\\documentclass{article}\r\n\\begin{document}\r\n\xE0\r\n",
     "?",
     "",
     {0, 1, 2, 2, 3}},
    // A shell's fallback line stands before the line that names the shell.
    {"ShellFallback",
     "\\documentclass{sw20xyz}\r\n\\begin{document}\r\nx\r\n",
     "?",
     "y",
     {0, 1, 1, 2, 3}},
};

INSTANTIATE_TEST_SUITE_P(Documents, ExportOriginTest, ::testing::ValuesIn(kOriginCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A run for a reader that is handed SW's macros otherwise drops the support line even where
// the options are kept; the rest of what the options keep stays.
TEST(ExportRun, SupportLineDroppedForAnotherReader) {
  auto h = std::make_unique<ExportHarness>(kDoc + "\\dint\r\n");
  cyrout::Params params{"doc.tex", "?", "y"};
  params.drop_support_line = true;
  h->ex.Run(params);
  EXPECT_EQ(Hex(h->Written()), Hex("\r\n\\documentclass{article}\r\n\\begin{document}\r\n"
                                   "\x8F\xE0\xA8\xA2\xA5\xE2 \xA0\xE1\xAB\r\n"
                                   "\\end{document}\r\n\\dint\r\n"));
}

std::string Cp(dos::Bytes b) {
  return std::string(dos::AsChars(b));
}

TEST(ExportScreen, RowsColumnsAndColours) {
  auto h = Convert("\\begin{document}\r\na\r\nb\r\n", "", "", "doc.tex");
  const dos::MemoryScreen& s = h->screen;
  EXPECT_EQ(s.clears, 1);
  EXPECT_EQ(Hex(s.Row(12)),
            Hex(std::string(19, ' ') + Cp(dos::Cp866(u8"Фильтр: cyrout (Тарвел - от 4.3.98)"))));
  EXPECT_EQ(Hex(s.Row(13)),
            Hex(std::string(19, ' ') + Cp(dos::Cp866(u8"Перевод с коррекцией опций SW-LaTeX-а:"))));
  EXPECT_EQ(s.Row(14), std::string(21, ' ') + "doc.tex ->  output.tex");
  EXPECT_EQ(Hex(s.Row(15)), Hex(std::string(19, ' ') + Cp(dos::Cp866(u8"Строка номер")) + "   2"));
  EXPECT_EQ(s.ColorAt(20, 12), dos::kLightGrey);
  EXPECT_EQ(s.ColorAt(28, 12), dos::kLightCyan);  // " cyrout "
  EXPECT_EQ(s.ColorAt(35, 12), dos::kLightGrey);  // "(Тарвел ..."
  EXPECT_EQ(s.ColorAt(27, 13), dos::kLightMagenta);
  EXPECT_EQ(s.ColorAt(47, 13), dos::kLightGrey);
  EXPECT_EQ(s.ColorAt(22, 14), dos::kLightGreen);
  EXPECT_EQ(s.ColorAt(40, 14), dos::kLightGreen);
  EXPECT_EQ(s.ColorAt(35, 15), dos::kLightGrey);
}

// The files row names the output as it was given: -o's name, "-" for standard output,
// a UTF-8 name as its bytes, in the input's colour.
TEST(ExportScreen, FilesRowShowsTheOutputName) {
  for (std::string name : {"paper866.tex", "-", "статья.tex"}) {
    auto h = std::make_unique<ExportHarness>("x\r\n");
    h->ex.Run({"doc.tex", "?", "", name});
    EXPECT_EQ(h->screen.Row(14), std::string(21, ' ') + "doc.tex ->  " + name);
    EXPECT_EQ(h->screen.ColorAt(34, 14), dos::kLightGreen) << name;
  }
}

TEST(ExportScreen, KeptOptionsAndCountOfEveryLineRead) {
  // Counted: both lines of the argument copy, the dropped macro-file line and the line
  // that takes its place; not counted: lines eaten by the preamble replacement.
  auto h = Convert("\\QTR{userB}{a\r\nb}\r\n\\input tcilatex\r\nc\r\n", "?", "");
  EXPECT_EQ(h->ex.LinesRead(), 4);
  auto kept = Convert("", "", "y");
  EXPECT_EQ(
      Hex(kept->screen.Row(13)),
      Hex(std::string(19, ' ') + Cp(dos::Cp866(u8"Перевод с сохранением опций SW-LaTeX-а:"))));
  auto dropped = Convert("pre\r\n\\begin{document}\r\n\\input tcilatex\r\nc\r\n", "x", "");
  EXPECT_EQ(dropped->ex.LinesRead(), 2);
  EXPECT_TRUE(dropped->screen.Row(15).ends_with(" 2"));
}

TEST(ExportScreen, EmptyInputShowsNoCount) {
  auto h = Convert("", "", "y");
  EXPECT_TRUE(h->screen.Row(15).ends_with(Cp(dos::Cp866(u8"номер"))));
}

TEST(ExportScreen, CountGoesPast32767) {
  auto h = Convert(std::string(40000, '\n'), "?", "");
  EXPECT_TRUE(h->screen.Row(15).ends_with(" 40000"));
  EXPECT_EQ(h->Written().size(), 2u * 40001);
}

// A pipe is held for the look up to the reader's bound. A longer one is converted whole,
// read as its first part shows; where that part holds no "\begin{document}" the preamble
// stays, as for a chapter; row 16 says that the bound decided.
TEST(ExportScreen, LookAtAPipeStopsAtTheBound) {
  struct Pipe final : dos::ByteSource {
    long Read(dos::Byte* buf, std::size_t n) override {
      n = std::min(n, text.size() - pos);
      std::memcpy(buf, text.data() + pos, n);
      pos += n;
      return static_cast<long>(n);
    }
    int Remember(bool) override { return kCannotSeek; }
    std::string text;
    std::size_t pos = 0;
  };
  const std::string line = "a short line, as many as fill the bound\r\n";
  std::string text = "\\documentclass{article}\r\n", want = "\r\n" + text;
  while (text.size() < dos::TextReader::kHoldLimit + (1 << 20)) text += line, want += line;
  text += "\\begin{document}\r\n\xCF\xF0\xE8\r\n";
  want += "\\begin{document}\r\n\x8F\xE0\xA8\r\n";
  auto pipe = std::make_unique<Pipe>();
  pipe->text = text;
  auto in = std::make_unique<dos::TextReader>(*pipe);
  dos::MemorySink sink;
  auto out = std::make_unique<dos::TextWriter>(sink);
  dos::MemoryScreen screen;
  auto ex = std::make_unique<cyrout::Exporter>(screen, *in, *out);
  ex->Run({"", "{article}", "", "output.tex"});
  out->Close();
  EXPECT_TRUE(sink.data == want) << "converted whole, its preamble kept";
  EXPECT_EQ(Hex(screen.Row(16)),
            Hex(std::string(19, ' ') + Cp(dos::Cp866(u8"Чтение: CP1251 (по первым 16 Мбайт)"))));
}

}  // namespace
