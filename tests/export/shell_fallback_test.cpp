// The fallback lines for SW's shells: which preamble lines get one, for which file, and
// which lines and modes are left as they are.
#include <gtest/gtest.h>

#include "harness.h"
#include "test_util.h"

namespace {

using testing_util::Hex;

// The line that cyrout writes before a line that names the file.
std::string Fallback(const std::string& file) {
  return "\\IfFileExists{" + file + "}{}{\\input{swfallback}\\SWShellFallback{" + file + "}}\r\n";
}
// The same for a file named after \input without braces.
std::string FallbackInput(const std::string& file) {
  return "\\IfFileExists{" + file + "}{}{\\input{swfallback}\\SWShellFallbackInput{" + file +
         "}}\r\n";
}

struct ShellCase {
  const char* name;
  std::string preamble;  // one line, without its line end
  std::string before;    // the fallback lines cyrout writes before it
};

// Each preamble line as the first line of a paper kept with "? y": the output is an empty
// line, the fallback lines, then the paper's lines unchanged but for its macro-file line,
// which is the support line.
class ShellFallbackTest : public ::testing::TestWithParam<ShellCase> {};

TEST_P(ShellFallbackTest, WritesTheFallbackLinesBeforeTheLine) {
  const ShellCase& c = GetParam();
  const std::string rest = "\\input tcilatex\r\n\\begin{document}\r\nx\r\n";
  auto h = Convert(c.preamble + "\r\n" + rest, "?", "y");
  EXPECT_EQ(Hex(h->Written()),
            Hex("\r\n" + c.before + c.preamble + "\r\n" + "\\def\\cyrlanguage{english}" + rest));
}

const ShellCase kShellCases[] = {
    // The forms, each with the extension that LaTeX looks for.
    {"Class", "\\documentclass[12pt,thmsa]{sw20elba}", Fallback("sw20elba.cls")},
    {"ClassWithBlanks", "\\documentclass [thmsa] { sw20elba }", Fallback("sw20elba.cls")},
    {"StyleOption", "\\documentstyle[12pt,thmsa,sw20jart]{article}", Fallback("sw20jart.sty")},
    {"StyleOptionAndClass", "\\documentstyle[sw20res1]{sw20amsa}",
     Fallback("sw20res1.sty") + Fallback("sw20amsa.cls")},
    {"Package", "\\usepackage{sw20bib}", Fallback("sw20bib.sty")},
    {"PackageInList", "\\usepackage[a4]{amsmath, sw20amsa ,graphicx}", Fallback("sw20amsa.sty")},
    {"TwoPackages", "\\usepackage{sw20bib,sw20res1}",
     Fallback("sw20bib.sty") + Fallback("sw20res1.sty")},
    {"RequirePackage", "\\RequirePackage{sw20elba}", Fallback("sw20elba.sty")},
    {"RequirePackageWithOptions", "\\RequirePackageWithOptions{sw20elba}",
     Fallback("sw20elba.sty")},
    {"LoadClass", "\\LoadClass{sw20elba}", Fallback("sw20elba.cls")},
    {"LoadClassWithOptionsOnce", "\\LoadClassWithOptions{sw20elba}", Fallback("sw20elba.cls")},
    {"InputBraced", "\\input{sw20elba.sty}", Fallback("sw20elba.sty")},
    {"InputBracedNoExtension", "\\input{sw20elba}", Fallback("sw20elba")},
    {"InputBare", "\\input sw20elba.sty", FallbackInput("sw20elba.sty")},
    {"InputBareAtLineEnd", "\\input sw20elba", FallbackInput("sw20elba")},
    {"InputBareBeforeCommand", "\\input sw20elba.sty\\relax", FallbackInput("sw20elba.sty")},
    {"InputAfterAnother", "\\input mymacros \\input{sw20res1.sty}", Fallback("sw20res1.sty")},
    {"NameInCapitals", "\\input{SW20ELBA.STY}", Fallback("SW20ELBA.STY")},
    {"AfterEscapedPercent", "50\\% \\input{sw20elba.sty}", Fallback("sw20elba.sty")},
    {"BeforeBeginDocumentOnTheLine", "\\input{sw20elba.sty}\\begin{document}",
     Fallback("sw20elba.sty")},
    // Lines that name no shell, or not as TeX reads them: left as they are.
    {"OtherPackages", "\\usepackage{amsmath,amsfonts}", ""},
    {"InComment", "% \\input{sw20elba.sty}", ""},
    {"SwDataComment", "%TCIDATA{TCIstyle=article/art10.lat,jart,sw20jart}", ""},
    {"AfterEscapedBackslash", "\\\\%\\input{sw20elba.sty}", ""},
    {"LongerControlWord", "\\inputencoding{sw20elba}", ""},
    {"NameGluedToCommand", "\\inputsw20elba.sty", ""},
    {"PrefixAlone", "\\usepackage{sw20}", ""},
    {"PrefixInside", "\\usepackage{xsw20elba}", ""},
    {"NameWithUnderscore", "\\usepackage{sw20_elba}", ""},
    {"NameTooLong", "\\usepackage{sw20" + std::string(61, 'a') + "}", ""},
    {"NameLongest", "\\usepackage{sw20" + std::string(60, 'a') + "}",
     Fallback("sw20" + std::string(60, 'a') + ".sty")},
    {"ListGoesOnPastTheLine", "\\usepackage{amsmath,sw20elba", ""},
    {"OptionsGoOnPastTheLine", "\\documentclass[12pt,{sw20elba}", ""},
};

INSTANTIATE_TEST_SUITE_P(Forms, ShellFallbackTest, ::testing::ValuesIn(kShellCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Only a kept preamble is touched, and only before "\begin{document}".
struct ModeCase {
  const char* name;
  std::string style, keep;
  std::string input, output;
};

class ShellFallbackModeTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ShellFallbackModeTest, TouchesOnlyAKeptPreamble) {
  const ModeCase& c = GetParam();
  auto h = Convert(c.input, c.style, c.keep);
  EXPECT_EQ(Hex(h->Written()), Hex(c.output));
}

const std::string kPaper =
    "\\documentclass{sw20elba}\r\n\\input tcilatex\r\n\\begin{document}\r\n"
    "\\input{sw20res1.sty}\r\n\\end{document}\r\n";

const std::string kSupport = "\\def\\cyrlanguage{english}\\input tcilatex\r\n";
const ModeCase kModeCases[] = {
    {"KeptPreamble", "?", "y", kPaper,
     "\r\n" + Fallback("sw20elba.cls") + "\\documentclass{sw20elba}\r\n" + kSupport +
         "\\begin{document}\r\n\\input{sw20res1.sty}\r\n\\end{document}\r\n"},
    {"QuestionMarkAlone", "?", "", kPaper,
     "\r\n\\documentclass{sw20elba}\r\n" + kSupport +
         "\\begin{document}\r\n\\input{sw20res1.sty}\r\n\\end{document}\r\n"},
    {"ReplacedPreamble", "{article}", "", kPaper,
     "\\documentstyle{article}\r\n" + kSupport +
         "\\begin{document}\r\n\r\n\\input{sw20res1.sty}\r\n\\end{document}\r\n"},
    // A command that SW split over two lines is seen as cyrout joins it.
    {"SplitCommand", "?", "y", "\\documentclass[12pt]%\r\n{sw20elba}\r\n\\begin{document}\r\n",
     "\r\n" + Fallback("sw20elba.cls") +
         "\\documentclass[12pt]{sw20elba}\r\n\\begin{document}\r\n"},
    // A line is seen once, as it goes out, however many lines were joined into it.
    {"JoinedLineSeenOnce", "?", "y",
     "\\input{sw20elba.sty}%\r\n\\relax%\r\n\\usepackage{sw20%\r\nres1}\r\n",
     "\r\n" + Fallback("sw20elba.sty") + Fallback("sw20res1.sty") +
         "\\input{sw20elba.sty}\\relax\\usepackage{sw20res1}\r\n"},
    // A long head that a join writes goes out with the word after it, which the next line
    // takes, and is seen as it was: the word's names again with that line.
    {"LongHeadSeenWithItsWord", "?", "y",
     "\\usepackage{amsmath}" + std::string(40, ' ') + "\\input{sw20elba}%\r\n\\relax\r\n",
     "\r\n" + Fallback("sw20elba") + "\\usepackage{amsmath}" + std::string(40, ' ') + "\r\n" +
         Fallback("sw20elba") + "\\input{sw20elba}\\relax\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Modes, ShellFallbackModeTest, ::testing::ValuesIn(kModeCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
