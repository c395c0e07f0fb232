// cyrout --to with a stand-in for pandoc on PATH: the argument vector and environment it is
// started with, what it reads, what becomes of what it writes and of its messages; and the
// naming of pandoc's positions after the paper's own lines.
#include "to_pandoc.h"

#include <gtest/gtest.h>

#include "test_util.h"

namespace {

using testing_util::Hex;
using testing_util::ReadFile;
using testing_util::RunProgram;
using testing_util::TempDir;
using testing_util::WriteFile;
namespace fs = std::filesystem;

const std::string kCyrout = CYROUT_PATH;
const fs::path kTex = CYROUT_TEX;

// The lines of text, the last one ended or not.
long long Lines(const std::string& text) {
  return std::count(text.begin(), text.end(), '\n');
}

// A paper of SW's: a preamble, a control word whose argument SW put on the next line, a
// join, and a reference that pandoc is told to stumble on (line 7).
const std::string kPaper =
    "\\documentclass{article}\r\n"         // 1
    "\\input tcilatex\r\n"                 // 2
    "\\begin{document}\r\n"                // 3
    "\xCF\xF0\xE8\xE2\xE5\xF2 (\\ref\r\n"  // 4 Привет
    "{e5c}) \xEC\xE8\xF0%\r\n"             // 5 мир
    "\xE0\r\n"                             // 6
    "\\stumble\r\n"                        // 7
    "\\end{document}\r\n";                 // 8
// What cyrout --utf8 makes of it: the support line gone, lines 4-5 and 5-6 joined.
const std::string kConverted =
    "\n\\documentclass{article}\n\\begin{document}\nПривет (\\ref{e5c}) мира\n\\stumble\n"
    "\\end{document}\n";
constexpr long long kStumbleLine = 5;  // of kConverted

// A pandoc on PATH that notes its arguments, TEXINPUTS and what it reads, then writes
// out.txt, err.txt (the messages, where one "@LINE@" becomes the line given in
// stumble.txt plus the definitions' lines) and exits with status.txt.
struct FakePandoc {
  FakePandoc() {
    fs::create_directories(dir / "bin");
    WriteFile(dir / "bin/pandoc",
              "#!/bin/sh\n"
              "PATH=/usr/bin:/bin\n"
              "printf '%s\\n' \"$@\" >args.txt\n"
              "printf '%s\\n' \"TEXINPUTS=$TEXINPUTS\" >env.txt\n"
              "cat >stdin.txt\n"
              "cat out.txt\n"
              "sed \"s/@LINE@/$(cat stumble.txt)/\" err.txt >&2\n"
              "exit $(cat status.txt)\n");
    fs::permissions(dir / "bin/pandoc", fs::perms::owner_all);
    Answer("<html>\xD0\x9F</html>\n", "", 0);
  }
  void Answer(const std::string& out, const std::string& err, int status, long long line = 0) {
    WriteFile(dir / "out.txt", out);
    WriteFile(dir / "err.txt", err);
    WriteFile(dir / "status.txt", std::to_string(status));
    WriteFile(dir / "stumble.txt",
              std::to_string(line + Lines(ReadFile(kTex / "swmacros-pandoc.ltx"))));
  }
  testing_util::RunResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), {"PATH=" + (dir / "bin").string(), kCyrout, "-q"});
    return RunProgram("/usr/bin/env", args, dir.path());
  }
  TempDir dir;
};

TEST(ToPandoc, HandsPandocTheDefinitionsAndTheConvertedText) {
  struct Case {
    std::string format;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"html",
       {"--from=latex", "--to=html5", "--standalone", "--resource-path=src", "--mathml",
        "--metadata=pagetitle:paper", "-"}},
      {"docx", {"--from=latex", "--to=docx", "--standalone", "--resource-path=src", "-"}},
      {"md", {"--from=latex", "--to=markdown", "--standalone", "--resource-path=src", "-"}},
  };
  for (const Case& c : cases) {
    FakePandoc pandoc;
    fs::create_directories(pandoc.dir / "src");
    WriteFile(pandoc.dir / "src/paper.tex", kPaper);
    // y keeps the options, but not the support line, whose macros pandoc gets otherwise.
    auto r = pandoc.Run({"--to", c.format, "src/paper.tex", "?", "y"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    std::string args;
    for (const std::string& a : c.args) args += a + "\n";
    EXPECT_EQ(ReadFile(pandoc.dir / "args.txt"), args) << c.format;
    EXPECT_EQ(ReadFile(pandoc.dir / "env.txt"), "TEXINPUTS=/dev/null\n");
    EXPECT_EQ(Hex(ReadFile(pandoc.dir / "stdin.txt")),
              Hex(ReadFile(kTex / "swmacros-pandoc.ltx") + kConverted));
    // Written where the paper's name says, in the current folder, byte for byte.
    EXPECT_EQ(ReadFile(pandoc.dir / ("paper." + c.format)), "<html>\xD0\x9F</html>\n");
    EXPECT_EQ(r.err, "");
  }
}

TEST(ToPandoc, NamesTheOutputAfterTheInputOrAsTold) {
  FakePandoc pandoc;
  WriteFile(pandoc.dir / "paper.v2.tex", kPaper);
  EXPECT_EQ(pandoc.Run({"--to", "html", "paper.v2.tex"}).exit_code, 0);
  EXPECT_TRUE(fs::exists(pandoc.dir / "paper.v2.html"));
  EXPECT_EQ(pandoc.Run({"--to", "html", "-o", "read.htm", "paper.v2.tex"}).exit_code, 0);
  EXPECT_TRUE(fs::exists(pandoc.dir / "read.htm"));
  auto r = pandoc.Run({"--to", "md", "-o", "-", "paper.v2.tex"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "<html>\xD0\x9F</html>\n");
  // Never over the input itself.
  r = pandoc.Run({"--to", "html", "-o", "paper.v2.tex", "paper.v2.tex"});
  EXPECT_EQ(r.exit_code, 5) << r.err;
  EXPECT_EQ(ReadFile(pandoc.dir / "paper.v2.tex"), kPaper);
}

// A book: written as --book writes it, in UTF-8, then its master read by pandoc by its path
// in the book's folder, where pandoc looks for the chapters; the document beside the master
// is one of the book's files.
TEST(ToPandoc, ReadsTheWrittenBookFromItsFolder) {
  FakePandoc pandoc;
  fs::copy(CYROUT_BOOK_DATA, pandoc.dir / "src", fs::copy_options::recursive);
  auto r = pandoc.Run({"--to", "docx", "--book", "book", "src/master.tex", "?", "y"});
  // The book leaves ../outside out, as without --to.
  EXPECT_EQ(r.exit_code, cyrout::kBookLeftOut) << r.err;
  const std::string book = "book";  // as given
  EXPECT_EQ(ReadFile(pandoc.dir / "args.txt"),
            "--from=latex\n--to=docx\n--standalone\n--resource-path=" + book + "\n-\n" + book +
                "/master.tex\n");
  EXPECT_EQ(ReadFile(pandoc.dir / "env.txt"), "TEXINPUTS=" + book + "\n");
  EXPECT_EQ(ReadFile(pandoc.dir / "stdin.txt"), ReadFile(kTex / "swmacros-pandoc.ltx"));
  EXPECT_EQ(ReadFile(pandoc.dir / "book/master.docx"), "<html>\xD0\x9F</html>\n");
  EXPECT_NE(ReadFile(pandoc.dir / "book/.cyrout-book").find("\nmaster.docx\r\n"),
            std::string::npos);
  // The chapters in UTF-8, as --utf8 writes them.
  EXPECT_NE(ReadFile(pandoc.dir / "book/chapter1.tex").find("\xD0"), std::string::npos);

  // Where pandoc fails, the book stays written and its document is not.
  fs::remove_all(pandoc.dir / "book");
  pandoc.Answer("", "Error at \"x\" (line 2, column 1):\n", 64);
  r = pandoc.Run({"--to", "docx", "--book", "book", "src/master.tex"});
  EXPECT_EQ(r.exit_code, cyrout::kPandocFailedExit);
  EXPECT_NE(r.err.find("pandoc could not read the book " + book + "/master.tex"), std::string::npos)
      << r.err;
  EXPECT_TRUE(fs::exists(pandoc.dir / "book/master.tex"));
  EXPECT_FALSE(fs::exists(pandoc.dir / "book/master.docx"));

  // A file of that name that no book wrote stays as it is.
  pandoc.Answer("new", "", 0);
  WriteFile(pandoc.dir / "book/master.docx", "mine");
  r = pandoc.Run({"--to", "docx", "--book", "book", "src/master.tex"});
  EXPECT_EQ(r.exit_code, 5) << r.err;
  EXPECT_EQ(ReadFile(pandoc.dir / "book/master.docx"), "mine");
}

// pandoc's messages name the paper and its own lines; where pandoc fails, its messages
// follow a line that says so, with their own exit status, and no output is written.
TEST(ToPandoc, PassesOnPandocsMessagesAtThePapersLines) {
  FakePandoc pandoc;
  WriteFile(pandoc.dir / "paper.tex", kPaper);
  pandoc.Answer("", "Error at (line @LINE@, column 2):\nunexpected stumble\n\\stumble\n ^\n", 64,
                kStumbleLine);
  auto r = pandoc.Run({"--to", "html", "paper.tex"});
  EXPECT_EQ(r.exit_code, cyrout::kPandocFailedExit);
  EXPECT_EQ(r.err,
            "cyrout: pandoc could not read paper.tex (its exit status 64):\n"
            "Error at \"paper.tex\" (line 7, column 2):\nunexpected stumble\n\\stumble\n ^\n");
  EXPECT_FALSE(fs::exists(pandoc.dir / "paper.html"));
  // An output that was there stays as it was.
  WriteFile(pandoc.dir / "paper.html", "old");
  fs::create_hard_link(pandoc.dir / "paper.html", pandoc.dir / "linked.html");
  r = pandoc.Run({"--to", "html", "paper.tex"});
  EXPECT_EQ(r.exit_code, cyrout::kPandocFailedExit);
  EXPECT_EQ(ReadFile(pandoc.dir / "paper.html"), "old");

  // The joined line 4 stands for lines 4 and 5 of the paper: its first.
  pandoc.Answer("<p/>", "[WARNING] Could not load x at line @LINE@ column 9\n", 0, 4);
  r = pandoc.Run({"--to", "html", "paper.tex"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err, "[WARNING] Could not load x at paper.tex line 4 column 9\n");
  EXPECT_EQ(ReadFile(pandoc.dir / "paper.html"), "<p/>");
  // The new output took the old one's place: its other name keeps the old text.
  EXPECT_EQ(ReadFile(pandoc.dir / "linked.html"), "old");
}

TEST(ToPandoc, WithoutPandocSaysWhichPackageBringsIt) {
  FakePandoc pandoc;
  WriteFile(pandoc.dir / "paper.tex", kPaper);
  fs::remove(pandoc.dir / "bin/pandoc");
  auto r = pandoc.Run({"--to", "docx", "paper.tex"});
  EXPECT_EQ(r.exit_code, cyrout::kNoPandocExit);
  EXPECT_NE(r.err.find("apt-get install pandoc"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(pandoc.dir / "paper.docx"));
  // A book is not written either.
  r = pandoc.Run({"--to", "html", "--book", "book", "paper.tex"});
  EXPECT_EQ(r.exit_code, cyrout::kNoPandocExit);
  EXPECT_FALSE(fs::exists(pandoc.dir / "book"));

  r = pandoc.Run({"--to", "pdf", "paper.tex"});
  EXPECT_EQ(r.exit_code, 64);
  EXPECT_NE(r.err.find("--to takes html, docx or md, not 'pdf'"), std::string::npos) << r.err;
}

// The positions pandoc gives of what it read on its standard input: 3 lines of
// definitions, then the converted paper, whose lines 1-3 come from lines 10-12 and line 4
// from line 20.
TEST(ToPandoc, NamesPositionsAsThePapersLines) {
  cyrout::LineMap map;
  for (long long line : {10, 11, 12, 20}) map.Wrote(line);
  struct Case {
    std::string pandoc, ours;
  };
  const Case cases[] = {
      {"Error at (line 5, column 7):\n", "Error at \"p.tex\" (line 11, column 7):\n"},
      {"Error at \"\" (line 7, column 1):", "Error at \"p.tex\" (line 20, column 1):"},
      {"Error at \"-\" (line 4, column 1):", "Error at \"p.tex\" (line 10, column 1):"},
      {"[WARNING] x at line 6 column 2 and at line 4 column 3\n",
       "[WARNING] x at p.tex line 12 column 2 and at p.tex line 10 column 3\n"},
      {"[WARNING] y at line 2 column 5", "[WARNING] y at defs.ltx line 2 column 5"},
      // Past the paper's end (where pandoc finds it ended too soon): its last line.
      {"at line 9 column 1", "at p.tex line 20 column 1"},
      // In files that pandoc read by name: as pandoc says.
      {"Error at \"ch1.tex\" (line 5, column 7): at ch1.tex line 5 column 7",
       "Error at \"ch1.tex\" (line 5, column 7): at ch1.tex line 5 column 7"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cyrout::NamePositions(c.pandoc, 3, "defs.ltx", "p.tex", &map), c.ours) << c.pandoc;
  // Without a map, the lines after the definitions are the file's own.
  EXPECT_EQ(cyrout::NamePositions("at line 9 column 1", 3, "defs.ltx", "b.tex", nullptr),
            "at b.tex line 6 column 1");
}

TEST(ToPandoc, OutputNameIsTheInputsWithTheFormatsExtension) {
  const cyrout::PandocFormat& html = *cyrout::FindPandocFormat("html");
  const std::pair<std::string, std::string> cases[] = {
      {"paper.tex", "paper.html"}, {"dir/paper.tex", "paper.html"},
      {"a.b/paper", "paper.html"}, {"paper.v2.tex", "paper.v2.html"},
      {".hidden", ".hidden.html"}, {"", "output.html"},
      {"dir/", "output.html"},
  };
  for (const auto& [input, output] : cases)
    EXPECT_EQ(cyrout::PandocOutputName(input, html), output) << input;
}

}  // namespace
