// cyrout as a user runs it: files on disk, exit codes, the run-time error report.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <thread>

#include "test_util.h"

namespace {

using testing_util::Hex;
using testing_util::ReadFile;
using testing_util::RunProgram;
using testing_util::TempDir;
using testing_util::WriteFile;
namespace fs = std::filesystem;

const std::string kCyrout = CYROUT_PATH;

const std::string kInput =
    "\\input tcilatex\r\n\\begin{document}\r\n\xCF\xF0\xE8\xE2\xE5\xF2, \\`a?`\x7F!`\\yen "
    "%\r\nx\r\n";
const std::string kOutput =
    "\\documentstyle{article}\r\n\\begin{document}\r\n\r\n"
    "\x8F\xE0\xA8\xA2\xA5\xE2, \xA0\xE7\xEE\x97\x9Ex\r\n";

TEST(CyroutProgram, ConvertsFileIntoOutputTex) {
  TempDir dir;
  WriteFile(dir / "doc.tex", kInput);
  WriteFile(dir / "output.tex", "an old output that is replaced");
  auto r = RunProgram(kCyrout, {"doc.tex", "{article}"}, dir.path());
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(Hex(ReadFile(dir / "output.tex")), Hex(kOutput));
  EXPECT_EQ(ReadFile(dir / "doc.tex"), kInput);
}

// A paper of examples/ with « » № — and a drawn table, a paper's own \aaa and a control
// word that SW split from its argument, against its golden output.tex in both modes.
TEST(CyroutProgram, PaperBecomesItsGoldenOutput) {
  struct Mode {
    std::vector<std::string> parameters;
    const char* golden;
  };
  const Mode kModes[] = {{{"[12pt,cyr866]{article}"}, "quotes-style.tex"},
                         {{"?", "y"}, "quotes-kept.tex"}};
  for (const Mode& m : kModes) {
    TempDir dir;
    WriteFile(dir / "quotes.tex", ReadFile(fs::path(CYROUT_EXAMPLES) / "quotes.tex"));
    std::vector<std::string> args = {"quotes.tex"};
    args.insert(args.end(), m.parameters.begin(), m.parameters.end());
    auto r = RunProgram(kCyrout, args, dir.path());
    EXPECT_EQ(r.exit_code, 0) << m.golden;
    const std::string want = ReadFile(fs::path(CYROUT_GOLDEN) / m.golden);
    ASSERT_FALSE(want.empty()) << m.golden;
    EXPECT_EQ(Hex(ReadFile(dir / "output.tex")), Hex(want)) << m.golden;
  }
}

TEST(CyroutProgram, ReadsStandardInputWithoutParameter) {
  TempDir dir;
  WriteFile(dir / "in", "a\nb");
  auto r = RunProgram(kCyrout, {}, dir.path(), (dir / "in").string());
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(Hex(ReadFile(dir / "output.tex")), Hex("\r\na\r\nb\r\n"));  // no document start
  auto kept = RunProgram(kCyrout, {"", "?"}, dir.path(), (dir / "in").string());
  EXPECT_EQ(kept.exit_code, 0);
  EXPECT_EQ(Hex(ReadFile(dir / "output.tex")), Hex("\r\na\r\nb\r\n"));
}

// A chapter file has no "\begin{document}": the search for it reads the whole input, which
// is then read again and converted whole. Standard input from a pipe cannot be read again;
// it is kept meanwhile, and must come out just as a file would.
TEST(CyroutProgram, ChapterWithoutDocumentStartKeepsItsText) {
  std::string chapter = "\\input tcilatex\r\n", want = "\r\n";
  for (int i = 0; i < 20000; ++i) {  // several reads' worth
    std::string line = "line " + std::to_string(i) + " \xEF\xF0\xE8";
    chapter += line + "\r\n";
    want += line.substr(0, line.size() - 3) + "\xAF\xE0\xA8\r\n";
  }
  const std::string with_start = "\\documentclass{article}\r\n\\begin{document}\r\n" + chapter;
  const std::string started = "\\documentstyle{book}\r\n\\begin{document}\r\n" + want;
  for (const auto& [input, output] : {std::pair{chapter, want}, std::pair{with_start, started}}) {
    TempDir dir;
    WriteFile(dir / "ch.tex", input);
    auto file = RunProgram(kCyrout, {"ch.tex", "{book}"}, dir.path());
    EXPECT_EQ(file.exit_code, 0);
    EXPECT_TRUE(ReadFile(dir / "output.tex") == output) << "from a file";
    fs::remove(dir / "output.tex");

    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    std::thread writer([&] { WriteFile(dir / "pipe", input); });
    auto piped = RunProgram(kCyrout, {"", "{book}"}, dir.path(), (dir / "pipe").string());
    writer.join();
    EXPECT_EQ(piped.exit_code, 0);
    EXPECT_TRUE(ReadFile(dir / "output.tex") == output) << "from a pipe";
  }
}

TEST(CyroutProgram, UsesLongFileNamesWhole) {
  TempDir dir;
  std::string name = std::string(120, 'n') + ".tex";
  WriteFile(dir / name, "x\r\n");
  auto r = RunProgram(kCyrout, {name, "?"}, dir.path());
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(ReadFile(dir / "output.tex"), "\r\nx\r\n");
}

struct Failure {
  const char* name;
  std::string input;  // parameter 1
  std::function<void(const TempDir&)> setup;
  std::string report;
  bool output_created;
};

class CyroutFailure : public ::testing::TestWithParam<Failure> {};

TEST_P(CyroutFailure, StopsWithRuntimeError) {
  const Failure& f = GetParam();
  TempDir dir;
  WriteFile(dir / "doc.tex", kInput);
  if (f.setup) f.setup(dir);
  auto r = RunProgram(kCyrout, {f.input, "{article}"}, dir.path());
  EXPECT_EQ(r.out, f.report);
  EXPECT_EQ(r.exit_code, std::stoi(f.report.substr(14, 3)));
  EXPECT_EQ(ReadFile(dir / "doc.tex"), kInput) << "the input must stay as it was";
  if (!f.output_created) {
    EXPECT_TRUE(!fs::exists(dir / "output.tex") || fs::is_directory(dir / "output.tex") ||
                ReadFile(dir / "output.tex") == kInput);
  }
}

const Failure kFailures[] = {
    {"MissingInput", "none.tex", nullptr, "Runtime error 002 at 0000:0010.\r\n", false},
    {"MissingDirectory", "nodir/doc.tex", nullptr, "Runtime error 003 at 0000:0010.\r\n", false},
    {"InputIsDirectory", ".", nullptr, "Runtime error 005 at 0000:0010.\r\n", false},
    {"OutputIsDirectory", "doc.tex",
     [](const TempDir& d) { fs::create_directory(d / "output.tex"); },
     "Runtime error 005 at 0000:0020.\r\n", false},
    {"DiskFull", "doc.tex",
     [](const TempDir& d) { fs::create_symlink("/dev/full", d / "output.tex"); },
     "Runtime error 101 at 0000:0050.\r\n", true},
    // Creating output.tex would destroy the input it is.
    {"InputIsOutput", "output.tex",
     [](const TempDir& d) {
       fs::copy_file(d / "doc.tex", d / "output.tex");
       fs::remove(d / "doc.tex");
       fs::create_hard_link(d / "output.tex", d / "doc.tex");
     },
     "Runtime error 005 at 0000:0020.\r\n", false},
    {"InputLinksToOutput", "doc.tex",
     [](const TempDir& d) {
       fs::rename(d / "doc.tex", d / "output.tex");
       fs::create_symlink("output.tex", d / "doc.tex");
     },
     "Runtime error 005 at 0000:0020.\r\n", false},
};

INSTANTIATE_TEST_SUITE_P(Files, CyroutFailure, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CyroutProgram, SelfOverwriteFromStandardInput) {
  TempDir dir;
  WriteFile(dir / "output.tex", kInput);
  auto r = RunProgram(kCyrout, {}, dir.path(), (dir / "output.tex").string());
  EXPECT_EQ(r.out, "Runtime error 005 at 0000:0020.\r\n");
  EXPECT_EQ(r.exit_code, 5);
  EXPECT_EQ(ReadFile(dir / "output.tex"), kInput);
}

}  // namespace
