// The built cyrin on real files: each case sets up a directory, runs the program there
// without a terminal, and compares standard output, the exit code and everything in the
// directory afterwards, byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "test_bytes.h"
#include "test_util.h"

namespace {

namespace fs = std::filesystem;
using testing_util::RuntimeErrorLine;
using testing_util::SameBytes;

// What a directory holds, path by path: a file's bytes, "<dir>", or "-> " and a link's
// target. Links are not followed.
using Tree = std::map<std::string, std::string>;

constexpr const char* kDir = "<dir>";
std::string Link(const std::string& target) {
  return "-> " + target;
}

Tree Snapshot(const fs::path& root) {
  Tree t;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
    std::string rel = e.path().lexically_relative(root).string();
    if (e.is_symlink())
      t[rel] = Link(fs::read_symlink(e.path()).string());
    else if (e.is_directory())
      t[rel] = kDir;
    else
      t[rel] = testing_util::ReadFile(e.path());
  }
  return t;
}

// Sets up a tree: files, "<dir>" entries, "-> target" links and "=> path" hard links.
void Build(const fs::path& root, const Tree& tree) {
  for (const auto& [rel, what] : tree) {  // a map: a directory comes before what it holds
    fs::path p = root / rel;
    if (what == kDir)
      fs::create_directories(p);
    else if (what.starts_with("-> "))
      fs::create_symlink(what.substr(3), p);
    else if (what.starts_with("=> "))
      fs::create_hard_link(root / what.substr(3), p);
    else
      testing_util::WriteFile(p, what);
  }
}

struct Case {
  const char* name;
  std::vector<std::string> args;  // "@" at the start stands for the run's directory
  Tree before;
  Tree after;  // the whole directory after the run
  int exit_code = 0;
  std::string out = "";         // standard output
  std::string stdin_name = "";  // a file of the directory as standard input
  std::string err = "";         // standard error
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class Program : public testing::TestWithParam<Case> {};

TEST_P(Program, Run) {
  const Case& c = GetParam();
  testing_util::TempDir dir;
  Build(dir.path(), c.before);
  std::vector<std::string> args;
  for (std::string a : c.args)
    args.push_back(a.starts_with("@") ? dir.path().string() + a.substr(1) : a);
  testing_util::RunResult r =
      testing_util::RunProgram(CYRIN_PATH, args, dir.path(),
                               c.stdin_name.empty() ? "/dev/null" : (dir / c.stdin_name).string());
  EXPECT_EQ(r.exit_code, c.exit_code);
  EXPECT_TRUE(SameBytes(r.out, c.out)) << "standard output";
  EXPECT_EQ(r.err, c.err) << "standard error";
  Tree got = Snapshot(dir.path());
  for (const auto& [path, bytes] : c.after) {
    auto it = got.find(path);
    if (it == got.end()) {
      ADD_FAILURE() << path << " is missing";
      continue;
    }
    EXPECT_TRUE(SameBytes(it->second, bytes)) << path;
  }
  for (const auto& [path, bytes] : got)
    EXPECT_TRUE(c.after.count(path)) << path << " should not be there";
}

const std::string kLetter =
    "\x8F\xE0\xA8\xA2\xA5\xE2, \x97\xA0\xEE \x9E\xAB\xEF!\r\n";  // Привет, Чаю Юля!
const std::string kLetterSw = "\xCF\xF0\xE8\xE2\xE5\xF2, !`\xE0\x7F \\yen \xEB\xFF!\r\n";
// The CP866 letter read as UTF-8: one "?" for each letter alone and for и в (E0 A8 A2, a
// character that SW lacks); the lead bytes т ю я lack their continuation bytes.
const std::string kLetterAsUtf8 =
    std::string(4, '?') + ", " + std::string(3, '?') + " " + std::string(3, '?') + "!\r\n";
// The same letter in UTF-8, as a modern editor saves it.
const std::string kLetterUtf8 = reinterpret_cast<const char*>(u8"Привет, Чаю Юля!\r\n");

INSTANTIATE_TEST_SUITE_P(
    Converts, Program,
    testing::Values(
        Case{"Letters",
             {"abc.txt"},
             {{"abc.txt", kLetter}},
             {{"abc.txt", kLetter}, {"abcsw.txt", kLetterSw}}},
        Case{"EmptyInputGivesEmptyFile",
             {"empty.txt"},
             {{"empty.txt", ""}},
             {{"empty.txt", ""}, {"emptysw.txt", ""}}},
        Case{"LineEndsBecomeCrLf",
             {"e.txt"},
             {{"e.txt",
               "a\rb\nc\r\n\r\nd\x1A"
               "after\r\n"}},
             {{"e.txt",
               "a\rb\nc\r\n\r\nd\x1A"
               "after\r\n"},
              {"esw.txt", "a\r\nb\r\nc\r\n\r\nd\r\n"}}},
        // An LF-only text keeps its lines: read literally it would be one line cut at 100.
        Case{"LoneLfEndsLine",
             {"unix.txt"},
             {{"unix.txt", std::string(60, '\xA0') + "\n" + std::string(60, '\xE0') + "\n"}},
             {{"unix.txt", std::string(60, '\xA0') + "\n" + std::string(60, '\xE0') + "\n"},
              {"unixsw.txt", std::string(60, '\xE0') + "\r\n" + std::string(60, '\xF0') + "\r\n"}}},
        // A paragraph is one line: nothing of it is cut, whatever its forms make of it.
        Case{"LongLineWhole",
             {"l.txt"},
             {{"l.txt", std::string(20000, '\x9E') + "\r\nz"}},
             {{"l.txt", std::string(20000, '\x9E') + "\r\nz"},
              {"lsw.txt",
               [] {
                 std::string s;
                 for (int i = 0; i < 20000; ++i) s += "\\yen ";
                 return s + "\r\nz\r\n";
               }()}}},
        Case{"ReplacesExistingOutput",
             {"abc.txt"},
             {{"abc.txt", "a\r\n"}, {"abcsw.txt", std::string(500, 'o')}},
             {{"abc.txt", "a\r\n"}, {"abcsw.txt", "a\r\n"}}},
        Case{"CaseKeptSwLower",
             {"PAPER.TEX"},
             {{"PAPER.TEX", "A\r\n"}},
             {{"PAPER.TEX", "A\r\n"}, {"PAPERsw.TEX", "A\r\n"}}},
        Case{"SixCharactersBeforeDot",
             {"abcdefgh.tex"},
             {{"abcdefgh.tex", "x"}},
             {{"abcdefgh.tex", "x"}, {"abcdefsw.tex", "x\r\n"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Names: only the file-name part is looked at, and every name is used whole.
INSTANTIATE_TEST_SUITE_P(
    Names, Program,
    testing::Values(
        // Read literally, this would write docs/lsw.txt.
        Case{"DirectoryPartKept",
             {"docs/letter.txt"},
             {{"docs", kDir}, {"docs/letter.txt", "x"}},
             {{"docs", kDir}, {"docs/letter.txt", "x"}, {"docs/lettersw.txt", "x\r\n"}}},
        Case{"AbsolutePath",
             {"@/home/user/docs/letter.txt"},
             {{"home/user/docs", kDir}, {"home/user/docs/letter.txt", "x"}},
             {{"home", kDir},
              {"home/user", kDir},
              {"home/user/docs", kDir},
              {"home/user/docs/letter.txt", "x"},
              {"home/user/docs/lettersw.txt", "x\r\n"}}},
        // Read literally, the '.' of the directory would give v1sw.2/readme.
        Case{"DotInDirectoryIgnored",
             {"v1.2/readme"},
             {{"v1.2", kDir}, {"v1.2/readme", "x"}},
             {{"v1.2", kDir}, {"v1.2/readme", "x"}, {"v1.2/readmesw", "x\r\n"}}},
        // Six letters of a UTF-8 name, never half of one; six bytes of any other name.
        Case{"Utf8NameCutByLetters",
             {"статьи/aбвгдежз.txt"},
             {{"статьи", kDir}, {"статьи/aбвгдежз.txt", "x"}},
             {{"статьи", kDir}, {"статьи/aбвгдежз.txt", "x"}, {"статьи/aбвгдеsw.txt", "x\r\n"}}},
        Case{"Cp1251NameCutByBytes",
             {"\xEF\xE8\xF1\xFC\xEC\xEE\xE2.txt"},
             {{"\xEF\xE8\xF1\xFC\xEC\xEE\xE2.txt", "x"}},
             {{"\xEF\xE8\xF1\xFC\xEC\xEE\xE2.txt", "x"},
              {"\xEF\xE8\xF1\xFC\xEC\xEEsw.txt", "x\r\n"}}},
        Case{"NoDotShortName", {"ab"}, {{"ab", "x"}}, {{"ab", "x"}, {"absw", "x\r\n"}}},
        Case{"NoDotLongName",
             {"abcdefgh"},
             {{"abcdefgh", "x"}},
             {{"abcdefgh", "x"}, {"abcdefsw", "x\r\n"}}},
        // Read literally, these names would be cut at 79 or 100 characters.
        Case{"LongNameUsedWhole",
             {"ab." + std::string(120, 'x')},
             {{"ab." + std::string(120, 'x'), "x"}},
             {{"ab." + std::string(120, 'x'), "x"}, {"absw." + std::string(120, 'x'), "x\r\n"}}},
        Case{"LongDirectoryUsedWhole",
             {std::string(120, 'd') + "/a.txt"},
             {{std::string(120, 'd'), kDir}, {std::string(120, 'd') + "/a.txt", "x"}},
             {{std::string(120, 'd'), kDir},
              {std::string(120, 'd') + "/a.txt", "x"},
              {std::string(120, 'd') + "/asw.txt", "x\r\n"}}},
        Case{"StandardInputGivesSw",
             {},
             {{"in", kLetter}},
             {{"in", kLetter}, {"sw", kLetterSw}},
             0,
             "",
             "in"}),
    [](const auto& info) { return std::string(info.param.name); });

// Stops: the report on standard output, its number as the exit code, the input untouched
// and nothing created.
INSTANTIATE_TEST_SUITE_P(
    Stops, Program,
    testing::Values(Case{"MissingInput",
                         {"nothere.txt"},
                         {},
                         {},
                         2,
                         RuntimeErrorLine(2, 0x10),
                         "",
                         "cyrin: cannot open 'nothere.txt': No such file or directory\n"},
                    Case{"MissingDirectory",
                         {"nodir/a.txt"},
                         {},
                         {},
                         3,
                         RuntimeErrorLine(3, 0x10),
                         "",
                         "cyrin: cannot open 'nodir/a.txt': No such file or directory\n"},
                    Case{"InputIsDirectory",
                         {"abc.txt"},
                         {{"abc.txt", kDir}},
                         {{"abc.txt", kDir}},
                         5,
                         RuntimeErrorLine(5, 0x10),
                         "",
                         "cyrin: cannot open 'abc.txt': Is a directory\n"},
                    Case{"OutputNotCreatable",
                         {"abc.txt"},
                         {{"abc.txt", "a"}, {"abcsw.txt", kDir}},
                         {{"abc.txt", "a"}, {"abcsw.txt", kDir}},
                         5,
                         RuntimeErrorLine(5, 0x20),
                         "",
                         "cyrin: cannot create 'abcsw.txt': Is a directory\n"},
                    // The derived name is the input's own: it must not be emptied.
                    Case{"OutputNameIsInput",
                         {"abcdefsw.txt"},
                         {{"abcdefsw.txt", kLetter}},
                         {{"abcdefsw.txt", kLetter}},
                         5,
                         RuntimeErrorLine(5, 0x20),
                         "",
                         "cyrin: cannot create 'abcdefsw.txt': it is the input file itself\n"},
                    Case{"OutputIsInputThroughSymlink",
                         {"a.txt"},
                         {{"a.txt", kLetter}, {"asw.txt", Link("a.txt")}},
                         {{"a.txt", kLetter}, {"asw.txt", Link("a.txt")}},
                         5,
                         RuntimeErrorLine(5, 0x20),
                         "",
                         "cyrin: cannot create 'asw.txt': it is the input file itself\n"},
                    Case{"OutputIsInputThroughHardLink",
                         {"a.txt"},
                         {{"a.txt", kLetter}, {"asw.txt", "=> a.txt"}},
                         {{"a.txt", kLetter}, {"asw.txt", kLetter}},
                         5,
                         RuntimeErrorLine(5, 0x20),
                         "",
                         "cyrin: cannot create 'asw.txt': it is the input file itself\n"},
                    Case{"StandardInputIsSw",
                         {},
                         {{"sw", kLetter}},
                         {{"sw", kLetter}},
                         5,
                         RuntimeErrorLine(5, 0x20),
                         "sw",
                         "cyrin: cannot create 'sw': it is the input file itself\n"},
                    Case{"DiskFull",
                         {"abc.txt"},
                         {{"abc.txt", kLetter}, {"abcsw.txt", Link("/dev/full")}},
                         {{"abc.txt", kLetter}, {"abcsw.txt", Link("/dev/full")}},
                         101,
                         RuntimeErrorLine(101, 0x50),
                         "",
                         "cyrin: cannot write 'abcsw.txt': disk full (No space left on device)\n"}),
    [](const auto& info) { return std::string(info.param.name); });

const std::string kUsage = "usage: cyrin [-q] [--from-utf8 | --from-8bit] [-o output] [file ...]\n";

// A usage: the line that says what is wrong, then the usage line.
std::string Usage(const std::string& problem) {
  return "cyrin: " + problem + "\n" + kUsage;
}

// The options before the file: -o names the output in place of the derived name, "-" is the
// standard output, -q shows no screen; a usage ends with 64 and touches nothing.
INSTANTIATE_TEST_SUITE_P(
    Options, Program,
    testing::Values(
        Case{"OutputNamed",
             {"-o", "letter1251.txt", "abc.txt"},
             {{"abc.txt", kLetter}},
             {{"abc.txt", kLetter}, {"letter1251.txt", kLetterSw}}},
        // chapter1.txt would give chaptesw.txt, as chapter2.txt would.
        Case{"OutputNamedInDirectory",
             {"-q", "-o", "docs/chapter1sw.txt", "chapter1.txt"},
             {{"chapter1.txt", kLetter}, {"docs", kDir}},
             {{"chapter1.txt", kLetter}, {"docs", kDir}, {"docs/chapter1sw.txt", kLetterSw}}},
        Case{"StandardOutput",
             {"-o", "-", "abc.txt"},
             {{"abc.txt", kLetter}},
             {{"abc.txt", kLetter}},
             0,
             kLetterSw},
        Case{"StandardOutputFromStandardInput",
             {"-q", "-o", "-"},
             {{"in", kLetter}},
             {{"in", kLetter}},
             0,
             kLetterSw,
             "in"},
        // After "--" an option's name is a file's.
        Case{"FileNamedLikeAnOption",
             {"--", "-q"},
             {{"-q", kLetter}},
             {{"-q", kLetter}, {"-qsw", kLetterSw}}},
        Case{"OutputIsTheInput",
             {"-o", "abc.txt", "abc.txt"},
             {{"abc.txt", kLetter}},
             {{"abc.txt", kLetter}},
             5,
             RuntimeErrorLine(5, 0x20),
             "",
             "cyrin: cannot create 'abc.txt': it is the input file itself\n"},
        // The report goes to standard error where standard output is the output.
        Case{"StandardOutputStops",
             {"-o", "-", "nothere.txt"},
             {},
             {},
             2,
             "",
             "",
             "cyrin: cannot open 'nothere.txt': No such file or directory\n" +
                 RuntimeErrorLine(2, 0x10)},
        Case{"OptionWithoutValue",
             {"-q", "-o"},
             {{"abc.txt", kLetter}},
             {{"abc.txt", kLetter}},
             64,
             "",
             "",
             "cyrin: -o needs a file name\n" + kUsage},
        Case{"OptionTwice",
             {"-o", "a", "-o", "b", "abc.txt"},
             {{"abc.txt", kLetter}},
             {{"abc.txt", kLetter}},
             64,
             "",
             "",
             "cyrin: -o is given twice\n" + kUsage},
        // The reading: UTF-8 where the text shows it, from a file or the standard input,
        // unless an option says otherwise.
        Case{"Utf8Read",
             {"abc.txt"},
             {{"abc.txt", kLetterUtf8}},
             {{"abc.txt", kLetterUtf8}, {"abcsw.txt", kLetterSw}}},
        Case{"Utf8ReadFromStandardInput",
             {"-q", "-o", "-"},
             {{"in", kLetterUtf8}},
             {{"in", kLetterUtf8}},
             0,
             kLetterSw,
             "in"},
        Case{"Utf8TakenAsCp866",
             {"--from-8bit", "abc.txt"},
             {{"abc.txt", "\xD0\x9F\xD1\x80 \xD0\xA7\r\n"}},  // Пр Ч
             {{"abc.txt", "\xD0\x9F\xD1\x80 \xD0\xA7\r\n"}, {"abcsw.txt", "+\xDF+\xC0 +\xE7\r\n"}}},
        Case{"Cp866TakenAsUtf8",
             {"--from-utf8", "abc.txt"},
             {{"abc.txt", kLetter}},
             {{"abc.txt", kLetter}, {"abcsw.txt", kLetterAsUtf8}}},
        Case{"BothReadings",
             {"--from-8bit", "--from-utf8", "abc.txt"},
             {{"abc.txt", kLetter}},
             {{"abc.txt", kLetter}},
             64,
             "",
             "",
             "cyrin: --from-utf8 and --from-8bit exclude each other\n" + kUsage}),
    [](const auto& info) { return std::string(info.param.name); });

// The command line as people type it: options anywhere before "--", each file converted
// into a copy of its own, and the usages with the command most likely meant.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, Program,
    testing::Values(
        Case{"OptionsAfterTheFile",
             {"abc.txt", "-q", "-o", "x.txt"},
             {{"abc.txt", kLetter}},
             {{"abc.txt", kLetter}, {"x.txt", kLetterSw}}},
        Case{
            "TwoFiles",
            {"a.txt", "-q", "b.txt"},
            {{"a.txt", kLetter}, {"b.txt", "b\r\n"}},
            {{"a.txt", kLetter}, {"b.txt", "b\r\n"}, {"asw.txt", kLetterSw}, {"bsw.txt", "b\r\n"}}},
        Case{"FilesInFolders",
             {"d/a.txt", "e/a.txt"},
             {{"d", kDir}, {"d/a.txt", kLetter}, {"e", kDir}, {"e/a.txt", "e\r\n"}},
             {{"d", kDir},
              {"d/a.txt", kLetter},
              {"d/asw.txt", kLetterSw},
              {"e", kDir},
              {"e/a.txt", "e\r\n"},
              {"e/asw.txt", "e\r\n"}}},
        // A stop ends them all: the copies made before it stay.
        Case{"SecondFileMissing",
             {"a.txt", "none.txt", "b.txt"},
             {{"a.txt", kLetter}, {"b.txt", "b\r\n"}},
             {{"a.txt", kLetter}, {"asw.txt", kLetterSw}, {"b.txt", "b\r\n"}},
             2,
             RuntimeErrorLine(2, 0x10),
             "",
             "cyrin: cannot open 'none.txt': No such file or directory\n"},
        // Nothing is written over another file of the command.
        Case{"OneOutputForTwoFiles",
             {"-o", "x.txt", "a.txt", "b.txt"},
             {{"a.txt", kLetter}, {"b.txt", kLetter}},
             {{"a.txt", kLetter}, {"b.txt", kLetter}},
             64,
             "",
             "",
             Usage("-o names one output, and 2 files are given")},
        Case{"TwoFilesOneCopy",
             {"abcdefgh.txt", "abcdefij.txt"},
             {{"abcdefgh.txt", kLetter}, {"abcdefij.txt", kLetter}},
             {{"abcdefgh.txt", kLetter}, {"abcdefij.txt", kLetter}},
             64,
             "",
             "",
             Usage("'abcdefgh.txt' and 'abcdefij.txt' would both be copied into 'abcdefsw.txt'")},
        Case{"SameFileTwice",
             {"a.txt", "./a.txt"},
             {{"a.txt", kLetter}},
             {{"a.txt", kLetter}},
             64,
             "",
             "",
             Usage("'a.txt' and './a.txt' would both be copied into 'asw.txt'")},
        Case{"CopyOverAnotherInput",
             {"a.txt", "asw.txt"},
             {{"a.txt", kLetter}, {"asw.txt", kLetter}},
             {{"a.txt", kLetter}, {"asw.txt", kLetter}},
             64,
             "",
             "",
             Usage("the copy of 'a.txt', 'asw.txt', would be written over the input 'asw.txt'")},
        Case{"StandardInputAmongFiles",
             {"a.txt", ""},
             {{"a.txt", kLetter}},
             {{"a.txt", kLetter}},
             64,
             "",
             "",
             Usage("the standard input (an empty name) cannot be one of several files")},
        // cyrout's options and parameters.
        Case{"CyroutsOption",
             {"--utf8", "a.txt"},
             {{"a.txt", kLetter}},
             {{"a.txt", kLetter}},
             64,
             "",
             "",
             Usage("--utf8 is an option of cyrout, not of cyrin; did you mean: cyrin --from-utf8 "
                   "a.txt")},
        Case{"CyroutsBook",
             {"a.txt", "--book", "x"},
             {{"a.txt", kLetter}},
             {{"a.txt", kLetter}},
             64,
             "",
             "",
             Usage("--book is an option of cyrout, not of cyrin")},
        Case{"CyroutsTo",
             {"--to", "html", "a.txt"},
             {{"a.txt", kLetter}},
             {{"a.txt", kLetter}},
             64,
             "",
             "",
             Usage("--to is an option of cyrout, not of cyrin")},
        Case{"CyroutsParameters",
             {"a.txt", "?", "y"},
             {{"a.txt", kLetter}},
             {{"a.txt", kLetter}},
             64,
             "",
             "",
             Usage("'?' is no file here: cyrin takes files alone (a style, ? and y are cyrout's); "
                   "did you mean: cyrin a.txt")},
        // The command meant keeps a file's name that begins with a dash after "--".
        Case{"CyroutsParametersAfterTheEnd",
             {"--", "-a.txt", "?"},
             {{"-a.txt", kLetter}},
             {{"-a.txt", kLetter}},
             64,
             "",
             "",
             Usage("'?' is no file here: cyrin takes files alone (a style, ? and y are cyrout's); "
                   "did you mean: cyrin -- -a.txt")},
        Case{"FileNamedLikeTheQuestion",
             {"?"},
             {{"?", kLetter}},
             {{"?", kLetter}, {"?sw", kLetterSw}}},
        Case{"CodePageForTheReading",
             {"--from-cp866", "a.txt"},
             {{"a.txt", kLetter}},
             {{"a.txt", kLetter}},
             64,
             "",
             "",
             Usage("unknown option '--from-cp866'; did you mean: cyrin --from-8bit a.txt")}),
    [](const auto& info) { return std::string(info.param.name); });

// The letters of examples/ and their copies for SW: a letter, and one with a box-drawn
// table and CP866's signs (№ ° · √ ∙ ■), which reach SW as the same characters or as ASCII
// that keeps the table drawn.
TEST(ProgramSample, LettersBecomeTheirGoldenCopies) {
  for (const char* name : {"letter", "table"}) {
    testing_util::TempDir dir;
    const std::string in = std::string(name) + ".txt", out = std::string(name) + "sw.txt";
    std::string letter = testing_util::ReadFile(fs::path(CYRIN_EXAMPLES) / in);
    ASSERT_FALSE(letter.empty()) << in;
    testing_util::WriteFile(dir / in, letter);
    testing_util::RunResult r = testing_util::RunProgram(CYRIN_PATH, {in}, dir.path());
    EXPECT_EQ(r.exit_code, 0) << in;
    EXPECT_EQ(r.out, "") << in;
    EXPECT_TRUE(SameBytes(testing_util::ReadFile(dir / out),
                          testing_util::ReadFile(fs::path(CYRIN_GOLDEN) / out)))
        << in;
  }
}

}  // namespace
