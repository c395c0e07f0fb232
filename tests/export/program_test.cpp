// cyrout as a user runs it: files on disk, exit codes, the run-time error report.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>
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
    "\\documentstyle{article}\r\n\\def\\cyrlanguage{russian}\\input tcilatex\r\n"
    "\\begin{document}\r\n\r\n"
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
  const std::string started =
      "\\documentstyle{book}\r\n\\def\\cyrlanguage{english}\\input tcilatex\r\n"
      "\\begin{document}\r\n" +
      want;
  for (const auto& [input, output] : {std::pair{chapter, want}, std::pair{with_start, started}}) {
    TempDir dir;
    WriteFile(dir / "ch.tex", input);
    auto file = RunProgram(kCyrout, {"ch.tex", "{book}"}, dir.path());
    EXPECT_EQ(file.exit_code, 0);
    EXPECT_TRUE(ReadFile(dir / "output.tex") == output) << "from a file";
    fs::remove(dir / "output.tex");

    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    // A lambda may not capture a structured binding in every compiler: a reference may.
    const std::string& text = input;
    std::thread writer([&] { WriteFile(dir / "pipe", text); });
    auto piped = RunProgram(kCyrout, {"", "{book}"}, dir.path(), (dir / "pipe").string());
    writer.join();
    EXPECT_EQ(piped.exit_code, 0);
    EXPECT_TRUE(ReadFile(dir / "output.tex") == output) << "from a pipe";
  }
}

// A UTF-8 paper of several reads' worth, from a file and from a pipe, with and without a
// document start: one look decides the reading and finds the start, the input goes back
// once, and the CP866 output is that of the same paper in SW's codes. The one character
// outside SW's codes and CP866 stands last, so that the look reads to the end.
TEST(CyroutProgram, ReadsAUtf8PaperFromAFileAndAPipe) {
  std::string chapter = "\\input tcilatex\r\n", want = "\r\n";
  for (int i = 0; i < 20000; ++i) {
    const std::string line = "line " + std::to_string(i) + " ";
    chapter += line + "\xD0\xBF\xD1\x80\xD0\xB8\r\n";  // при
    want += line + "\xAF\xE0\xA8\r\n";
  }
  chapter += "\xC3\xA9\r\n", want += "\\'e\r\n";  // é
  const std::string with_start = "\\documentclass{article}\r\n\\begin{document}\r\n" + chapter;
  const std::string started =
      "\\documentstyle{book}\r\n\\def\\cyrlanguage{english}\\input tcilatex\r\n"
      "\\begin{document}\r\n" +
      want;
  for (const auto& [input, output] : {std::pair{chapter, want}, std::pair{with_start, started}}) {
    TempDir dir;
    WriteFile(dir / "ch.tex", input);
    auto file = RunProgram(kCyrout, {"-q", "ch.tex", "{book}"}, dir.path());
    EXPECT_EQ(file.exit_code, 0);
    EXPECT_TRUE(ReadFile(dir / "output.tex") == output) << "from a file";
    fs::remove(dir / "output.tex");

    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    // A lambda may not capture a structured binding in every compiler: a reference may.
    const std::string& text = input;
    std::thread writer([&] { WriteFile(dir / "pipe", text); });
    auto piped = RunProgram(kCyrout, {"-q", "", "{book}"}, dir.path(), (dir / "pipe").string());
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
  std::string error_line;  // on standard error
};

class CyroutFailure : public ::testing::TestWithParam<Failure> {};

TEST_P(CyroutFailure, StopsWithRuntimeError) {
  const Failure& f = GetParam();
  TempDir dir;
  WriteFile(dir / "doc.tex", kInput);
  if (f.setup) f.setup(dir);
  auto r = RunProgram(kCyrout, {f.input, "{article}"}, dir.path());
  EXPECT_EQ(r.out, f.report);
  EXPECT_EQ(r.err, f.error_line);
  EXPECT_EQ(r.exit_code, std::stoi(f.report.substr(14, 3)));
  EXPECT_EQ(ReadFile(dir / "doc.tex"), kInput) << "the input must stay as it was";
  if (!f.output_created) {
    EXPECT_TRUE(!fs::exists(dir / "output.tex") || fs::is_directory(dir / "output.tex") ||
                ReadFile(dir / "output.tex") == kInput);
  }
}

const Failure kFailures[] = {
    {"MissingInput", "none.tex", nullptr, "Runtime error 002 at 0000:0010.\r\n", false,
     "cyrout: cannot open 'none.tex': No such file or directory\n"},
    {"MissingDirectory", "nodir/doc.tex", nullptr, "Runtime error 003 at 0000:0010.\r\n", false,
     "cyrout: cannot open 'nodir/doc.tex': No such file or directory\n"},
    {"InputIsDirectory", ".", nullptr, "Runtime error 005 at 0000:0010.\r\n", false,
     "cyrout: cannot open '.': Is a directory\n"},
    {"OutputIsDirectory", "doc.tex",
     [](const TempDir& d) { fs::create_directory(d / "output.tex"); },
     "Runtime error 005 at 0000:0020.\r\n", false,
     "cyrout: cannot create 'output.tex': Is a directory\n"},
    {"DiskFull", "doc.tex",
     [](const TempDir& d) { fs::create_symlink("/dev/full", d / "output.tex"); },
     "Runtime error 101 at 0000:0050.\r\n", true,
     "cyrout: cannot write 'output.tex': disk full (No space left on device)\n"},
    // Creating output.tex would destroy the input it is.
    {"InputIsOutput", "output.tex",
     [](const TempDir& d) {
       fs::copy_file(d / "doc.tex", d / "output.tex");
       fs::remove(d / "doc.tex");
       fs::create_hard_link(d / "output.tex", d / "doc.tex");
     },
     "Runtime error 005 at 0000:0020.\r\n", false,
     "cyrout: cannot create 'output.tex': it is the input file itself\n"},
    {"InputLinksToOutput", "doc.tex",
     [](const TempDir& d) {
       fs::rename(d / "doc.tex", d / "output.tex");
       fs::create_symlink("output.tex", d / "doc.tex");
     },
     "Runtime error 005 at 0000:0020.\r\n", false,
     "cyrout: cannot create 'output.tex': it is the input file itself\n"},
};

INSTANTIATE_TEST_SUITE_P(Files, CyroutFailure, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CyroutProgram, SelfOverwriteFromStandardInput) {
  TempDir dir;
  WriteFile(dir / "output.tex", kInput);
  auto r = RunProgram(kCyrout, {}, dir.path(), (dir / "output.tex").string());
  EXPECT_EQ(r.out, "Runtime error 005 at 0000:0020.\r\n");
  EXPECT_EQ(r.err, "cyrout: cannot create 'output.tex': it is the input file itself\n");
  EXPECT_EQ(r.exit_code, 5);
  EXPECT_EQ(ReadFile(dir / "output.tex"), kInput);
}

// The command line: options before the file, parameter 2's forms, and the usages. Each row
// runs in a directory that holds doc.tex (kInput) and an old output.tex, and names every
// file that the run leaves there besides doc.tex.
const std::string kUsage =
    "usage: cyrout [-q] [--utf8] [--from-utf8 | --from-8bit] [-o output] file [style | '?'] [y]\n";
const std::string kOld = "an old output";
// kInput converted with its preamble kept, as "?" does: its macro-file line gives its place
// to the support line, which with "y" is the same line.
const std::string kKept =
    "\r\n\\def\\cyrlanguage{russian}\\input tcilatex\r\n\\begin{document}\r\n"
    "\x8F\xE0\xA8\xA2\xA5\xE2, \xA0\xE7\xEE\x97\x9Ex\r\n";
const std::string kKeptOptions = kKept;

struct CommandCase {
  const char* name;
  std::vector<std::string> args;
  int exit_code;
  std::string out, err;                      // standard output and standard error
  std::map<std::string, std::string> files;  // what the directory holds after the run
  std::function<void(const TempDir&)> setup = nullptr;
};

void PrintTo(const CommandCase& c, std::ostream* os) {
  *os << c.name;
}

class CyroutCommandLine : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CyroutCommandLine, Runs) {
  const CommandCase& c = GetParam();
  TempDir dir;
  WriteFile(dir / "doc.tex", kInput);
  WriteFile(dir / "output.tex", kOld);
  if (c.setup) c.setup(dir);
  auto r = RunProgram(kCyrout, c.args, dir.path());
  EXPECT_EQ(r.exit_code, c.exit_code);
  EXPECT_EQ(Hex(r.out), Hex(c.out)) << "standard output";
  EXPECT_EQ(r.err, c.err) << "standard error";
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir.path()))
    if (e.is_regular_file())
      files[e.path().lexically_relative(dir.path()).string()] = ReadFile(e.path());
  EXPECT_EQ(files["doc.tex"], kInput) << "the input must stay as it was";
  files.erase("doc.tex");
  for (const auto& [name, bytes] : c.files) EXPECT_EQ(Hex(files[name]), Hex(bytes)) << name;
  for (const auto& [name, bytes] : files) EXPECT_TRUE(c.files.count(name)) << name << " written";
}

std::string Hint(const std::string& style, const std::string& meant) {
  return "cyrout: style '" + style + "' must be '?' or begin with [ or {; did you mean: " + meant +
         "\n" + kUsage;
}

// A usage: the line that says what is wrong, then the usage line.
std::string Usage(const std::string& problem) {
  return "cyrout: " + problem + "\n" + kUsage;
}

const CommandCase kCommandCases[] = {
    // -o: the output goes there, and output.tex stays as it was.
    {"OutputNamed",
     {"-o", "paper866.tex", "doc.tex", "{article}"},
     0,
     "",
     "",
     {{"output.tex", kOld}, {"paper866.tex", kOutput}}},
    {"OutputInDirectory",
     {"-o", "sub/p.tex", "doc.tex", "{article}"},
     0,
     "",
     "",
     {{"output.tex", kOld}, {"sub/p.tex", kOutput}},
     [](const TempDir& d) { fs::create_directory(d / "sub"); }},
    {"OptionsInAnyOrder",
     {"-q", "-o", "p.tex", "doc.tex", "?", "y"},
     0,
     "",
     "",
     {{"output.tex", kOld}, {"p.tex", kKeptOptions}}},
    // --utf8 among the other options, and as a file's name where such a file exists.
    {"Utf8Output",
     {"-q", "--utf8", "-o", "p.tex", "doc.tex", "{article}"},
     0,
     "",
     "",
     {{"output.tex", kOld},
      {"p.tex",
       "\\documentclass{article}\n\\def\\cyrlanguage{russian}\\input{tcilatex-utf8}\n"
       "\\begin{document}\n\nПривет, ачюЧЮx\n"}}},
    // The reading forced: the UTF-8 bytes of "Пр" read as SW's codes are Р, џ, С and Ђ in
    // CP1251; read as UTF-8 they are the two letters.
    {"ReadingForcedTo8Bit",
     {"-q", "--from-8bit", "-o", "p.tex", "u.tex", "?"},
     0,
     "",
     "",
     {{"output.tex", kOld},
      {"p.tex", "\r\n\x90\\cyrdzhe{}\x91\\CYRDJE{}\r\n"},
      {"u.tex", "\xD0\x9F\xD1\x80"}},
     [](const TempDir& d) { WriteFile(d / "u.tex", "\xD0\x9F\xD1\x80"); }},
    {"ReadingForcedToUtf8",
     {"-q", "--from-utf8", "-o", "p.tex", "u.tex", "?"},
     0,
     "",
     "",
     {{"output.tex", kOld}, {"p.tex", "\r\n\x8F\xE0\r\n"}, {"u.tex", "\xD0\x9F\xD1\x80"}},
     [](const TempDir& d) { WriteFile(d / "u.tex", "\xD0\x9F\xD1\x80"); }},
    {"ReadingsExcludeEachOther",
     {"--from-utf8", "--from-8bit", "doc.tex"},
     64,
     "",
     "cyrout: --from-utf8 and --from-8bit exclude each other\n" + kUsage,
     {{"output.tex", kOld}}},
    {"Utf8OutputKeptSupportLine",
     {"--utf8", "-q", "doc.tex", "?", "y"},
     0,
     "",
     "",
     {{"output.tex",
       "\n\\def\\cyrlanguage{russian}\\input{tcilatex-utf8}\n\\begin{document}\n"
       "Привет, ачюЧЮx\n"}}},
    // "--" ends the options: a file of an option's name comes after it.
    {"FileNamedLikeAnOptionAfterTheEnd",
     {"-q", "--", "--utf8", "?"},
     0,
     "",
     "",
     {{"output.tex", "\r\nx\r\n"}, {"--utf8", "x\r\n"}},
     [](const TempDir& d) { WriteFile(d / "--utf8", "x\r\n"); }},
    // -o -: the output on standard output, byte for byte, and no file.
    {"StandardOutput", {"-o", "-", "doc.tex", "{article}"}, 0, kOutput, "", {{"output.tex", kOld}}},
    {"StandardOutputQuiet",
     {"-o", "-", "-q", "doc.tex", "?", "y"},
     0,
     kKeptOptions,
     "",
     {{"output.tex", kOld}}},
    // An option is an option wherever it stands before "--"; "./-q" names a file too.
    {"FileNamedLikeAnOption",
     {"./-q", "?", "-q"},
     0,
     "",
     "",
     {{"output.tex", "\r\nq\r\n"}, {"-q", "q"}},
     [](const TempDir& d) { WriteFile(d / "-q", "q"); }},
    {"OptionsAfterTheFile",
     {"doc.tex", "?", "y", "-q", "-o", "p.tex"},
     0,
     "",
     "",
     {{"output.tex", kOld}, {"p.tex", kKeptOptions}}},
    {"OptionsBetweenTheParameters",
     {"doc.tex", "--utf8", "-o", "p.tex", "?", "y"},
     0,
     "",
     "",
     {{"output.tex", kOld},
      {"p.tex",
       "\n\\def\\cyrlanguage{russian}\\input{tcilatex-utf8}\n\\begin{document}\n"
       "Привет, ачюЧЮx\n"}}},
    {"OutputNamedLikeAnOption",
     {"-o", "-q", "doc.tex", "?"},
     0,
     "",
     "",
     {{"output.tex", kOld}, {"-q", kKept}}},
    // -o never names the input, by whatever name.
    {"OutputIsTheInput",
     {"-o", "doc.tex", "doc.tex", "?"},
     5,
     "Runtime error 005 at 0000:0020.\r\n",
     "cyrout: cannot create 'doc.tex': it is the input file itself\n",
     {{"output.tex", kOld}}},
    {"OutputLinksToTheInput",
     {"-o", "link.tex", "doc.tex", "?"},
     5,
     "Runtime error 005 at 0000:0020.\r\n",
     "cyrout: cannot create 'link.tex': it is the input file itself\n",
     {{"output.tex", kOld}, {"link.tex", kInput}},
     [](const TempDir& d) { fs::create_symlink("doc.tex", d / "link.tex"); }},
    // With -o - the report goes to standard error, after the line that explains it.
    {"StandardOutputStops",
     {"-o", "-", "none.tex", "?"},
     2,
     "",
     "cyrout: cannot open 'none.tex': No such file or directory\n"
     "Runtime error 002 at 0000:0010.\r\n",
     {{"output.tex", kOld}}},
    // Parameter 2: "?", a style, or nothing, which keeps the preamble as "?" does.
    {"NoStyleKeepsThePreamble", {"doc.tex"}, 0, "", "", {{"output.tex", kKept}}},
    {"EmptyStyleKeepsThePreamble", {"doc.tex", ""}, 0, "", "", {{"output.tex", kKept}}},
    {"StyleInBrackets",
     {"doc.tex", "[12pt]{article}"},
     0,
     "",
     "",
     {{"output.tex", "\\documentstyle[12pt]{article}" + kOutput.substr(23)}}},
    // Anything else is the usage, with the command that was meant; nothing is written.
    {"BareY", {"doc.tex", "y"}, 64, "", Hint("y", "cyrout doc.tex '?' y"), {{"output.tex", kOld}}},
    {"BareWord",
     {"doc.tex", "article"},
     64,
     "",
     Hint("article", "cyrout doc.tex '{article}'"),
     {{"output.tex", kOld}}},
    {"BareWordAndY",
     {"my doc.tex", "book", "y"},
     64,
     "",
     Hint("book", "cyrout 'my doc.tex' '{book}' y"),
     {{"output.tex", kOld}}},
    {"BareYAfterOptions",
     {"-q", "-o", "x y.tex", "doc.tex", "y"},
     64,
     "",
     Hint("y", "cyrout -q -o 'x y.tex' doc.tex '?' y"),
     {{"output.tex", kOld}}},
    // Only a lower-case y keeps the options; an upper-case one was meant as it.
    {"UpperCaseY",
     {"doc.tex", "Y"},
     64,
     "",
     Hint("Y", "cyrout doc.tex '?' y"),
     {{"output.tex", kOld}}},
    {"ThirdNotY",
     {"doc.tex", "?", "yes"},
     64,
     "",
     Usage("parameter 3 must be y or nothing, not 'yes'; did you mean: cyrout doc.tex '?' y"),
     {{"output.tex", kOld}}},
    // The file first, wherever it was typed.
    {"FileLast",
     {"?", "y", "doc.tex"},
     64,
     "",
     Usage("the file comes first, then the style or '?', then y; did you mean: cyrout doc.tex "
           "'?' y"),
     {{"output.tex", kOld}}},
    {"StyleFirst",
     {"-q", "[12pt]{article}", "doc.tex"},
     64,
     "",
     Usage("the file comes first, then the style or '?', then y; did you mean: cyrout -q doc.tex "
           "'[12pt]{article}'"),
     {{"output.tex", kOld}}},
    {"NoFileAtAll",
     {"?", "y"},
     64,
     "",
     Usage("parameter 1 is the file, and no file '?' is here"),
     {{"output.tex", kOld}}},
    // A second file is never ignored: one output a run.
    {"SecondFile",
     {"doc.tex", "other.tex"},
     64,
     "",
     Usage("'other.tex' is a second file: cyrout converts one file a run, into one output"),
     {{"output.tex", kOld}, {"other.tex", "x"}},
     [](const TempDir& d) { WriteFile(d / "other.tex", "x"); }},
    {"SecondFileAfterY",
     {"doc.tex", "?", "y", "missing.tex"},
     64,
     "",
     Usage("'missing.tex' is a second file: cyrout converts one file a run, into one output"),
     {{"output.tex", kOld}}},
    {"TooManyParameters",
     {"doc.tex", "?", "y", "more"},
     64,
     "",
     Usage("too many parameters: 'more'"),
     {{"output.tex", kOld}}},
    // Unknown options: the nearest real one, the rest of the command as typed.
    {"OptionWithDash",
     {"doc.tex", "--utf-8"},
     64,
     "",
     Usage("unknown option '--utf-8'; did you mean: cyrout --utf8 doc.tex"),
     {{"output.tex", kOld}}},
    {"LongOptionWithOneDash",
     {"-utf8", "doc.tex", "?"},
     64,
     "",
     Usage("unknown option '-utf8'; did you mean: cyrout --utf8 doc.tex '?'"),
     {{"output.tex", kOld}}},
    {"CodePageForTheReading",
     {"--from-cp1251", "doc.tex"},
     64,
     "",
     Usage("unknown option '--from-cp1251'; did you mean: cyrout --from-8bit doc.tex"),
     {{"output.tex", kOld}}},
    {"WordForAnOptionWithAValue",
     {"doc.tex", "--output", "p.tex", "article"},
     64,
     "",
     Usage("unknown option '--output'; did you mean: cyrout -o p.tex doc.tex '{article}'"),
     {{"output.tex", kOld}}},
    {"UnknownOption",
     {"--frobnicate", "doc.tex"},
     64,
     "",
     Usage("unknown option '--frobnicate'"),
     {{"output.tex", kOld}}},
    {"BookWithBareWord",
     {"--book", "b", "doc.tex", "article"},
     64,
     "",
     Hint("article", "cyrout --book b doc.tex '{article}'"),
     {{"output.tex", kOld}}},
    // After "--" an option's name is a file's.
    {"OptionAfterTheEnd",
     {"--", "-o"},
     2,
     "Runtime error 002 at 0000:0010.\r\n",
     "cyrout: cannot open '-o': No such file or directory\n",
     {{"output.tex", kOld}}},
    {"OptionWithoutValue",
     {"-o"},
     64,
     "",
     "cyrout: -o needs a file name\n" + kUsage,
     {{"output.tex", kOld}}},
    {"OptionWithEmptyValue",
     {"-o", "", "doc.tex"},
     64,
     "",
     "cyrout: -o needs a file name\n" + kUsage,
     {{"output.tex", kOld}}},
    {"OptionTwice",
     {"-o", "a.tex", "-o", "b.tex", "doc.tex"},
     64,
     "",
     "cyrout: -o is given twice\n" + kUsage,
     {{"output.tex", kOld}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, CyroutCommandLine, ::testing::ValuesIn(kCommandCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
