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

// The run's names: each reference is asked once, with its row and its name, and what they
// give goes out in its place.
struct Renamer final : cyrout::FileNames {
  dos::Bytes Name(const cyrout::FileRef& ref, dos::Bytes name) override {
    asked += std::string(ref.command) + ":" + std::string(dos::AsChars(name)) + ";";
    return dos::AsBytes("new");
  }
  std::string asked;
};

TEST(FileNameScan, RunsNamesReplaceEachName) {
  Renamer names;
  EXPECT_EQ(Hex(Scan("\\include{\xE0}\\FRAME{f}{a}{b}{c}{d}{e}{\xE3.wmf}{g}\xE0", &names)),
            Hex("\\include{new}\\FRAME{f}{a}{b}{c}{d}{e}{new}{g}\xA0"));
  EXPECT_EQ(Hex(names.asked), Hex("\\include:\xE0;\\FRAME:\xE3.wmf;"));
}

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
