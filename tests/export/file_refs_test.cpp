// The names of files in a paper: the scan copies them as they stand, or as the run's names
// give them, and converts everything around them.
#include "file_refs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "harness.h"
#include "test_util.h"

namespace {

using testing_util::Hex;

struct FileNameCase {
  const char* name;
  std::string line;
  std::string expected;
};

class FileNameScan : public ::testing::TestWithParam<FileNameCase> {};

std::string Scan(const std::string& line, cyrout::FileNames* names = nullptr) {
  auto h = std::make_unique<ExportHarness>(line);
  cyrout::ShowTitle(h->screen);
  h->ex.Run({"doc.tex", "?", "", "output.tex", false, cyrout::Reading::kGuess, names});
  // The run writes the line before the first, empty here, then the line, each with CR LF.
  const std::string out = h->Written();
  EXPECT_EQ(out.substr(0, 2), "\r\n");
  return out.substr(2, out.size() - 4);
}

TEST_P(FileNameScan, NameStaysTextConverts) {
  const FileNameCase& c = GetParam();
  EXPECT_EQ(Hex(Scan(c.line)), Hex(c.expected)) << "line: " << Hex(c.line);
}

// CP1251 letters as SW saves them: а 0xE0, г 0xE3, л 0xEB, в 0xE2, С 0xD1, х 0xF5, е 0xE5,
// м 0xEC; in CP866 а 0xA0, С 0x91, х 0xE5, е 0xA5, м 0xAC. 0xED is í in a Latin name and
// н in a Russian word.
const FileNameCase kCases[] = {
    {"IncludeLatinName", "\\include{Cap\xEDtulo_1}", "\\include{Cap\xEDtulo_1}"},
    {"InputRussianName", "\\input{\xE3\xEB\xE0\xE2\xE0}", "\\input{\xE3\xEB\xE0\xE2\xE0}"},
    {"InputBareNameThenText", "\\input \xE3\xEB \xE0", "\\input \xE3\xEB \xA0"},
    {"BlankBeforeBrace", "\\include {\xE0} \xE0", "\\include {\xE0} \xA0"},
    {"GraphicsOptionsSkipped", "\\includegraphics[width=3cm]{\xE0.png}\xE0",
     "\\includegraphics[width=3cm]{\xE0.png}\xA0"},
    {"GraphicsStarTwoOptions", "\\includegraphics*[a][b]{\xE0}", "\\includegraphics*[a][b]{\xE0}"},
    {"BibliographyList", "\\bibliography{\xE0,\xE3}", "\\bibliography{\xE0,\xE3}"},
    {"FrameCaptionConvertsNameStays",
     "\\FRAME{ftbpF}{2in}{1in}{0pt}{\\Qcb{\xD1\xF5\xE5\xEC\xE0}}{\\Qlb{fig:s}}{\xF5.wmf}{\xE0}",
     "\\FRAME{ftbpF}{2in}{1in}{0pt}{\\Qcb{\x91\xE5\xA5\xAC\xA0}}{\\Qlb{fig:s}}{\xF5.wmf}{\xA0}"},
    // The button before the name loses its braces, which moves the name by two bytes.
    {"FrameButtonBeforeName",
     "\\FRAME{f}{1in}{1in}{0pt}{\\TeXButton{B}{\\hfill}\xE0}{}{\xE0.png}{}",
     "\\FRAME{f}{1in}{1in}{0pt}{\\hfill\xA0}{}{\xE0.png}{}"},
    {"SubDocument", "%TCIMACRO{\\QSubDoc{\xC3\xEB\xE0\xE2\xE0}{\\input{\xE3\xEB.tex}}}",
     "%TCIMACRO{\\QSubDoc{\x83\xAB\xA0\xA2\xA0}{\\input{\xE3\xEB.tex}}}"},
    {"TwoOnOneLine", "\\input{\xE0}\xE0\\input{\xE3}", "\\input{\xE0}\xA0\\input{\xE3}"},
    // No reference: a longer control word, a name that does not close on the line, a
    // \FRAME short of its seventh argument, an optional argument whose braces do not pair.
    {"LongerControlWord", "\\inputencoding{\xE0}", "\\inputencoding{\xA0}"},
    {"IncludeOnly", "\\includeonly{\xE0}", "\\includeonly{\xA0}"},
    {"UnclosedName", "\\include{\xE0", "\\include{\xA0"},
    {"FrameShort", "\\FRAME{f}{1in}{\xE0}", "\\FRAME{f}{1in}{\xA0}"},
    {"OptionalBraceUnpaired", "\\includegraphics[}]{\xE0}", "\\includegraphics[}]{\xA0}"},
    {"EscapedBraceInName", "\\input{a\\}\xE0}\xE0", "\\input{a\\}\xE0}\xA0"},
};
INSTANTIATE_TEST_SUITE_P(Refs, FileNameScan, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The run's names: each reference is asked once, with its row and its name spelt as the
// input spells it, and what they give goes out in its place, in the output's form; a name
// they keep is copied as it stands. "new" replaces a name that begins with "r".
struct Renamer final : cyrout::FileNames {
  dos::Bytes Name(const cyrout::FileRef& ref, dos::Bytes name, bool utf8) override {
    asked +=
        std::string(ref.command) + ":" + std::string(dos::AsChars(name)) + (utf8 ? ";utf8;" : ";");
    return !name.empty() && name[0] == 'r' ? dos::AsBytes(given) : name;
  }
  std::string given = "new", asked;
};

struct RenameCase {
  const char* name;
  std::string line, given;
  bool utf8_input, utf8_output;
  std::string asked, expected;
};

class RunsNames : public ::testing::TestWithParam<RenameCase> {};

TEST_P(RunsNames, AskedAsTheInputSpellsAndWrittenInTheOutputsForm) {
  const RenameCase& c = GetParam();
  Renamer names;
  names.given = c.given;
  auto h = std::make_unique<ExportHarness>(c.line);
  h->ex.Run({.input = "doc.tex",
             .style = "?",
             .keep = "",
             .utf8 = c.utf8_output,
             .reading = c.utf8_input ? cyrout::Reading::kUtf8 : cyrout::Reading::kEightBit,
             .names = &names});
  const std::string out = h->Written();
  const std::size_t first = out.find('\\');
  EXPECT_EQ(Hex(out.substr(first, out.find_first_of("\r\n", first) - first)), Hex(c.expected));
  EXPECT_EQ(Hex(names.asked), Hex(c.asked));
}

// In UTF-8: е 0xD0 0xB5 (CP1251 0xE5, CP866 0xA5), é 0xC3 0xA9 (not in CP1251), Г 0xD0 0x93.
const RenameCase kRenames[] = {
    {"SwCodes", "\\include{r\xE0}\\FRAME{f}{a}{b}{c}{d}{e}{\xE3.wmf}{g}\xE0", "new", false, false,
     "\\include:r\xE0;\\FRAME:\xE3.wmf;",
     "\\include{new}\\FRAME{f}{a}{b}{c}{d}{e}{\xE3.wmf}{g}\xA0"},
    // A UTF-8 name is asked in UTF-8, its letter outside SW's codes too, and a kept name is
    // written as it stands: no letter becomes a mark of the reading.
    {"Utf8Input", "\\include{\xD0\x93\xC3\xA9}\\input{r\xD0\xB5}", "new", true, false,
     "\\include:\xD0\x93\xC3\xA9;utf8;\\input:r\xD0\xB5;utf8;",
     "\\include{\xD0\x93\xC3\xA9}\\input{new}"},
    {"Utf8InputUtf8Output", "\\input{\xC3\xA9}\\input{r}", "r\xD0\xB5", true, true,
     "\\input:\xC3\xA9;utf8;\\input:r;utf8;", "\\input{\xC3\xA9}\\input{r\xD0\xB5}"},
    // SW's bytes given back go out as their characters in a UTF-8 output.
    {"SwCodesUtf8Output", "\\input{r}\\input{\xE5}", "r\xE5", false, true,
     "\\input:r;\\input:\xE5;", "\\input{r\xD0\xB5}\\input{\xD0\xB5}"},
};
INSTANTIATE_TEST_SUITE_P(Refs, RunsNames, ::testing::ValuesIn(kRenames),
                         [](const auto& info) { return std::string(info.param.name); });

// The index of a line's groups finds what the walk over each group finds, on lines of
// long groups that close and that do not, on the whole line and on a part of it from its
// start (the scan narrows the line to the text before a name), whichever it was built over.
TEST(FileRefIndex, FindsWhatTheWalkFinds) {
  const std::string kPieces[] = {"{",
                                 "}",
                                 "[",
                                 "]",
                                 "\\",
                                 "\\\\",
                                 " ",
                                 "a",
                                 "\\input",
                                 "\\include",
                                 "\\FRAME",
                                 "\\includegraphics",
                                 "\\bibliography",
                                 std::string(120, 'x')};
  auto index = std::make_unique<cyrout::GroupIndex>();
  std::uint32_t seed = 2027;
  auto next = [&seed] { return seed = seed * 1103515245 + 12345, seed >> 16; };
  for (int n = 0; n < 300; ++n) {
    std::string line;
    for (std::size_t i = next() % 400; i > 0; --i) line += kPieces[next() % std::size(kPieces)];
    const dos::Bytes whole = dos::AsBytes(line);
    index->Reset();
    for (std::size_t cut : {whole.size(), whole.size() / 2, whole.size() / 3}) {
      const dos::Bytes view = whole.substr(0, cut);
      for (std::size_t at = 0; at < view.size(); ++at) {
        if (view[at] != '\\') continue;
        const cyrout::FileRefAt walked = cyrout::FindFileRef(view, at);
        const cyrout::FileRefAt indexed = cyrout::FindFileRef(view, at, index.get());
        ASSERT_EQ(walked.ref, indexed.ref) << "line " << n << ", cut " << cut << ", at " << at;
        ASSERT_EQ(walked.name_begin, indexed.name_begin) << "line " << n << ", at " << at;
        ASSERT_EQ(walked.name_end, indexed.name_end) << "line " << n << ", at " << at;
      }
    }
  }
}

}  // namespace
