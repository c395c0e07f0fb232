// The support line: each form of SW's macro-file line in each way of use and both output
// encodings, the papers without one, and the language that the line names.
#include <gtest/gtest.h>

#include <memory>

#include "code_pages.h"
#include "harness.h"
#include "test_util.h"
#include "utf8.h"

namespace {

using testing_util::Hex;

// Text written in UTF-8 in the source, as a paper in SW's codes (CP1251) or as an output in
// CP866: each character as its byte of that code page.
template <class Recode>
std::string Recoded(std::string_view utf8, Recode recode) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto* p = reinterpret_cast<const dos::Byte*>(utf8.data() + i);
    const dos::Utf8Char c = dos::DecodeUtf8(p, utf8.size() - i);
    const int b = recode(c.cp);
    EXPECT_GE(b, 0) << "no byte for U+" << std::hex << static_cast<unsigned>(c.cp);
    out += static_cast<char>(b);
    i += c.size;
  }
  return out;
}
std::string CrLf(const std::string& text) {
  std::string crlf;
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return crlf;
}

// A paper in SW's codes, its lines ending in CR LF, or in LF alone as from a Unix editor.
std::string Paper(const std::string& utf8, bool lf = false) {
  const std::string text = lf ? utf8 : CrLf(utf8);
  return Recoded(text, [](char32_t cp) { return dos::UnicodeToCp1251(cp); });
}

// The output expected, written as UTF-8 with LF line ends and "@" for the name of the
// support's macro file: in CP866 with CR LF, or as it stands, where "\input @" names it in
// braces.
std::string Expected(std::string text, bool utf8) {
  constexpr std::string_view kBare = "\\input @";
  for (std::size_t at; utf8 && (at = text.find(kBare)) != text.npos;)
    text.replace(at, kBare.size(), "\\input{@}");
  for (std::size_t at; (at = text.find('@')) != text.npos;)
    text.replace(at, 1, utf8 ? "tcilatex-utf8" : "tcilatex");
  if (utf8) return text;
  return Recoded(CrLf(text), [](char32_t cp) { return dos::UnicodeToCp866(cp); });
}

std::string Converted(const std::string& input, const std::string& style, const std::string& keep,
                      bool utf8) {
  return Convert(input, style, keep, "paper.tex", utf8)->Written();
}

// An SW 5.x preamble around the macro-file line, then Russian text.
const std::string kBefore =
    "\\documentclass[12pt]{article}\n\\usepackage{amsmath}\n%TCIDATA{OutputFilter=LATEX.DLL}\n";
const std::string kAfter = "\\begin{document}\nРусский текст статьи.\n\\end{document}\n";

const std::string kRussianSupport = "\\def\\cyrlanguage{russian}\\input @";

struct FormCase {
  const char* name;
  std::string line;  // the paper's line between kBefore and kAfter
  // With "y": the line as it stays; empty where it is no macro-file line, which stays as
  // it is, and the support line comes before \begin{document}.
  std::string kept;
  // Where it is no macro-file line but a bare "\input" of another file: as the UTF-8
  // output writes it, its name in braces and a "%" for the line end, which joins it to
  // "\begin{document}" (the support line goes before the joined line).
  std::string utf8_joined = "";
};

const FormCase kForms[] = {
    {"Bare", "\\input tcilatex", "\\def\\cyrlanguage{russian}\\input @"},
    {"Braced", "\\input{tcilatex}", "\\def\\cyrlanguage{russian}\\input{@}"},
    {"BareWithExtension", "\\input tcilatex.tex", "\\def\\cyrlanguage{russian}\\input @"},
    {"BracedWithExtension", "\\input{tcilatex.tex}", "\\def\\cyrlanguage{russian}\\input{@}"},
    {"InAFolder", "\\input{styfolder/tcilatex.tex}", "\\def\\cyrlanguage{russian}\\input{@}"},
    {"BareInAFolder", "\\input sw/TciLatex", "\\def\\cyrlanguage{russian}\\input @"},
    {"InCapitals", "\\input{TCILATEX.TEX}", "\\def\\cyrlanguage{russian}\\input{@}"},
    {"BlanksInTheBraces", "\\input{ tcilatex\t}", "\\def\\cyrlanguage{russian}\\input{@}"},
    {"BlankBeforeTheBrace", "\\input {tcilatex}", "\\def\\cyrlanguage{russian}\\input{@}"},
    {"CommentAfter", "\\input{tcilatex} % SW's macros",
     "\\def\\cyrlanguage{russian}\\input{@} % SW's macros"},
    {"BareCommentAfter", "\\input tcilatex %macros",
     "\\def\\cyrlanguage{russian}\\input @ %macros"},
    {"CommandAfter", "\\input tcilatex\\relax", "\\def\\cyrlanguage{russian}\\input @\\relax"},
    {"BlanksBefore", "  \\input{tcilatex}", "  \\def\\cyrlanguage{russian}\\input{@}"},
    // Not SW's macro file, or not loaded: the line stays.
    {"Commented", "%\\input{tcilatex}", ""},
    {"OtherFile", "\\input tcilatexold", "", "\\input{tcilatexold}"},
    {"OtherExtension", "\\input{tcilatex.sty}", ""},
    {"OtherCommand", "\\inputtcilatex", ""},
    {"BraceNotClosed", "\\input{tcilatex", ""},
};

struct FormRun {
  FormCase form;
  bool utf8;
  bool lf;  // the paper's lines end in LF alone, as from a Unix editor
};

class SupportLineForm : public ::testing::TestWithParam<FormRun> {};

TEST_P(SupportLineForm, InEachWayOfUse) {
  const FormCase& f = GetParam().form;
  const bool utf8 = GetParam().utf8;
  const std::string paper = Paper(kBefore + f.line + "\n" + kAfter, GetParam().lf);
  const bool macro = !f.kept.empty();
  const std::string body = kAfter.substr(kAfter.find('\n') + 1);
  // The preamble kept: the line as the form keeps it, or as it was, then the support line.
  const bool joined = utf8 && !f.utf8_joined.empty();
  const std::string line = macro    ? f.kept + "\n"
                           : joined ? kRussianSupport + "\n" + f.utf8_joined
                                    : f.line + "\n" + kRussianSupport + "\n";
  EXPECT_EQ(Hex(Converted(paper, "?", "y", utf8)),
            Hex(Expected("\n" + kBefore + line + kAfter, utf8)))
      << "? y";
  // The options corrected: the support line alone in the macro-file line's place.
  const std::string corrected = macro ? kRussianSupport + "\n" : line;
  EXPECT_EQ(Hex(Converted(paper, "?", "", utf8)),
            Hex(Expected("\n" + kBefore + corrected + kAfter, utf8)))
      << "?";
  // A new preamble: its first line, the support line, then the document.
  const std::string first =
      (utf8 ? "\\documentclass" : "\\documentstyle") + std::string("{article}");
  EXPECT_EQ(Hex(Converted(paper, "{article}", "", utf8)),
            Hex(Expected(first + "\n" + kRussianSupport + "\n\\begin{document}\n\n" + body, utf8)))
      << "{article}";
}

// For a reader that is handed SW's macros otherwise (cyrout --to), no line loads the
// support in any way of use: each macro-file line goes, with what follows it on its line,
// and no support line takes its place or stands before \begin{document}.
TEST_P(SupportLineForm, NoneForAnotherReader) {
  const FormCase& f = GetParam().form;
  const bool utf8 = GetParam().utf8;
  const std::string paper = Paper(kBefore + f.line + "\n" + kAfter, GetParam().lf);
  auto dropped = [&](std::string style, std::string keep) {
    auto h = std::make_unique<ExportHarness>(paper);
    cyrout::Params params{"paper.tex", style, keep, "output.tex", utf8};
    params.drop_support_line = true;
    h->ex.Run(params);
    return h->Written();
  };
  const bool joined = utf8 && !f.utf8_joined.empty();
  const std::string line = !f.kept.empty() ? "" : joined ? f.utf8_joined : f.line + "\n";
  for (const char* keep : {"y", ""})
    EXPECT_EQ(Hex(dropped("?", keep)), Hex(Expected("\n" + kBefore + line + kAfter, utf8)))
        << "? " << keep;
  const std::string first =
      (utf8 ? "\\documentclass" : "\\documentstyle") + std::string("{article}");
  EXPECT_EQ(
      Hex(dropped("{article}", "")),
      Hex(Expected(first + "\n\\begin{document}\n\n" + kAfter.substr(kAfter.find('\n') + 1), utf8)))
      << "{article}";
}

std::vector<FormRun> FormRuns() {
  std::vector<FormRun> runs;
  for (const FormCase& f : kForms)
    for (bool utf8 : {false, true})
      for (bool lf : {false, true}) runs.push_back({f, utf8, lf});
  return runs;
}

INSTANTIATE_TEST_SUITE_P(Forms, SupportLineForm, ::testing::ValuesIn(FormRuns()),
                         [](const auto& info) {
                           return std::string(info.param.form.name) +
                                  (info.param.utf8 ? "Utf8" : "Cp866") +
                                  (info.param.lf ? "Lf" : "CrLf");
                         });

// Where the support line goes, and which language it names: whole papers in both encodings,
// the options kept (y) and corrected (?).
struct PaperCase {
  const char* name;
  std::string paper;  // UTF-8 in the source; the test gives it in SW's codes
  std::string kept, corrected;
};

const std::string kEnglishSupport = "\\def\\cyrlanguage{english}\\input @";

const PaperCase kPapers[] = {
    // An English SW paper with a few Russian words, in raw bytes and in SW's forms
    // ("\`E\^a\`a" is Ива): its captions stay English.
    {"EnglishPaperWithRussianWords",
     "\\documentclass{article}\n\\input{tcilatex}\n\\begin{document}\n"
     "The string of Ivanov (\\`E\\^a\\`a\\'\\i \\^\\i \\^a) in the Journal "
     "<<Вестник>> is studied here.\n\\end{document}\n",
     "\n\\documentclass{article}\n\\def\\cyrlanguage{english}\\input{@}\n\\begin{document}\n"
     "The string of Ivanov (Иванов) in the Journal <<Вестник>> is studied here.\n"
     "\\end{document}\n",
     "\n\\documentclass{article}\n" + kEnglishSupport +
         "\n\\begin{document}\nThe string of Ivanov (Иванов) in the Journal <<Вестник>> is "
         "studied here.\n\\end{document}\n"},
    // A Russian paper whose preamble is long and in Latin letters, with formulas, labels
    // and an English abstract: the text is Russian.
    {"RussianPaperWithMarkup",
     "\\documentclass{article}\n\\newcommand{\\norm}[1]{\\left\\Vert #1\\right\\Vert}\n"
     "\\newtheorem{theorem}{Theorem}\n\\begin{document}\n"
     "\\begin{abstract}We study the string.\\end{abstract}\n"
     "\\section{Введение}\\label{sec:intro}\nРассмотрим $f(x)=\\sum_k a_k x^k$ и "
     "\\eqref{eq:main} при $x\\in[0,1]$,\nгде ряд сходится.\n\\end{document}\n",
     "\n\\documentclass{article}\n\\newcommand{\\norm}[1]{\\left\\Vert #1\\right\\Vert}\n"
     "\\newtheorem{theorem}{Theorem}\n" +
         kRussianSupport +
         "\n\\begin{document}\n"
         "\\begin{abstract}We study the string.\\end{abstract}\n"
         "\\section{Введение}\\label{sec:intro}\nРассмотрим $f(x)=\\sum_k a_k x^k$ и "
         "\\eqref{eq:main} при $x\\in[0,1]$,\nгде ряд сходится.\n\\end{document}\n",
     ""},
    // No macro-file line: a paper with Russian letters gets the support line before its
    // document begins, one without them nothing.
    {"NoMacroFileLine", "\\documentclass{article}\n\\begin{document}\nТекст.\n\\end{document}\n",
     "\n\\documentclass{article}\n" + kRussianSupport +
         "\n\\begin{document}\nТекст.\n\\end{document}\n",
     ""},
    {"NoMacroFileLineNoRussian",
     "\\documentclass{article}\n\\begin{document}\nText.\n\\end{document}\n",
     "\n\\documentclass{article}\n\\begin{document}\nText.\n\\end{document}\n", ""},
    // One support line: a second macro-file line right after the first stays with y (it
    // loads the same support once more), and goes without it; one in the body stays
    // with y and goes without it, as the support is loaded by then.
    {"TwoMacroFileLines",
     "\\input tcilatex\n\\input{tcilatex}\n\\begin{document}\nТекст статьи.\n\\input tcilatex\n"
     "\\end{document}\n",
     "\n" + kRussianSupport +
         "\n\\input{@}\n\\begin{document}\nТекст статьи.\n\\input @\n"
         "\\end{document}\n",
     "\n" + kRussianSupport + "\n\\begin{document}\nТекст статьи.\n\\end{document}\n"},
    // A file without a document start (a chapter) has no preamble: its macro-file line
    // stays with y, renamed, and goes without it.
    {"Chapter", "\\input{TCILATEX}\n\\section{Глава}\nТекст.\n",
     "\n\\input{@}\n\\section{Глава}\nТекст.\n", "\n\\section{Глава}\nТекст.\n"},
};

class SupportLinePaper : public ::testing::TestWithParam<std::tuple<PaperCase, bool>> {};

TEST_P(SupportLinePaper, GoesBeforeTheDocumentOnce) {
  const auto& [c, utf8] = GetParam();
  const std::string paper = Paper(c.paper);
  EXPECT_EQ(Hex(Converted(paper, "?", "y", utf8)), Hex(Expected(c.kept, utf8))) << "? y";
  // Corrected as kept, but for the forms it drops and the macro-file line's place.
  std::string corrected = c.corrected.empty() ? c.kept : c.corrected;
  EXPECT_EQ(Hex(Converted(paper, "?", "", utf8)), Hex(Expected(corrected, utf8))) << "?";
}

INSTANTIATE_TEST_SUITE_P(Papers, SupportLinePaper,
                         ::testing::Combine(::testing::ValuesIn(kPapers), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "Utf8" : "Cp866");
                         });

// Without parameter 2 the program keeps the preamble, as "?" does: the support line is the
// same, in the macro-file line's place.
TEST(SupportLineProgram, NoStyleIsTheQuestionMark) {
  for (const char* line : {"\\input tcilatex", "\\input{tcilatex}"})
    for (bool utf8 : {false, true}) {
      testing_util::TempDir dir;
      testing_util::WriteFile(dir / "paper.tex", Paper(kBefore + line + "\n" + kAfter));
      std::vector<std::string> args = {"-q", "paper.tex"};
      if (utf8) args.insert(args.begin(), "--utf8");
      EXPECT_EQ(testing_util::RunProgram(CYROUT_PATH, args, dir.path()).exit_code, 0);
      const std::string bare = testing_util::ReadFile(dir / "output.tex");
      args.push_back("?");
      EXPECT_EQ(testing_util::RunProgram(CYROUT_PATH, args, dir.path()).exit_code, 0);
      EXPECT_EQ(Hex(bare), Hex(testing_util::ReadFile(dir / "output.tex")));
      EXPECT_EQ(Hex(bare), Hex(Expected("\n" + kBefore + kRussianSupport + "\n" + kAfter, utf8)))
          << line << (utf8 ? " --utf8" : "");
    }
}

}  // namespace
