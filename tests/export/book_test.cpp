// cyrout --book: the files a book writes, the names it gives, what it refuses to follow,
// and the rules of its folder, on books in scratch folders.
#include "book.h"

#include <gtest/gtest.h>

#include <set>

#include "book_names.h"
#include "book_run.h"
#include "test_util.h"

namespace {

using testing_util::Cp866;
using testing_util::Hex;
using testing_util::MakeBook;
using testing_util::ReadFile;
using testing_util::RunProgram;
using testing_util::ScreenText;
using testing_util::TempDir;
using testing_util::WriteFile;
namespace fs = std::filesystem;

const std::string kCyrout = CYROUT_PATH;
const fs::path kBookData = CYROUT_BOOK_DATA;
const std::string kSupport = CYROUT_TEX;

// Every file under root, relative to it, sorted.
std::set<std::string> FilesUnder(const fs::path& root) {
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (!entry.is_directory()) files.insert(fs::relative(entry.path(), root).generic_string());
  return files;
}

// Every file under root with its bytes, to see that the sources stay as they were.
std::map<std::string, std::string> Contents(const fs::path& root) {
  std::map<std::string, std::string> contents;
  for (const std::string& name : FilesUnder(root)) contents[name] = ReadFile(root / name);
  return contents;
}

std::set<std::string> SupportNames() {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(kSupport)) {
    const std::string ext = entry.path().extension().string();
    if (ext == ".sty" || ext == ".cls" || ext == ".tex")
      names.insert(entry.path().filename().string());
  }
  return names;
}

bool Inside(const fs::path& path, const fs::path& root) {
  const std::string p = fs::weakly_canonical(path).string(), r = fs::canonical(root).string();
  return p == r || p.rfind(r + "/", 0) == 0;
}

TEST(Book, WritesEachFileUnderItsNameAndRenamesWhatTexCannotRead) {
  TempDir dir;
  fs::copy(kBookData, dir / "src", fs::copy_options::recursive);
  WriteFile(dir / "outside.tex", "\\section{outside}\r\n");
  const auto sources = Contents(dir / "src");

  auto run = MakeBook(dir / "book", dir / "src/master.tex");
  EXPECT_EQ(run->exit_code, cyrout::kBookLeftOut);  // ../outside

  std::set<std::string> expected = SupportNames();
  expected.insert({".cyrout-book", "master.tex", "chapter1.tex", "appendix.tex", "chapter-2.tex",
                   "fig/graph.png", "fig/scheme.png"});
  EXPECT_EQ(FilesUnder(dir / "book"), expected);
  EXPECT_EQ(Contents(dir / "src"), sources);
  EXPECT_EQ(ReadFile(dir / "book/fig/graph.png"), ReadFile(dir / "src/fig/graph.png"));

  // The renamed chapter's reference follows it; the others and the refused one stay.
  const std::string master = ReadFile(dir / "book/master.tex");
  EXPECT_NE(master.find("\\include{chapter-2}"), master.npos) << Hex(master);
  EXPECT_NE(master.find("\\include{chapter1}"), master.npos);
  EXPECT_NE(master.find("\\input{appendix.tex}"), master.npos);
  EXPECT_NE(master.find("{\\input{../outside}}"), master.npos);
  EXPECT_NE(ReadFile(dir / "book/chapter-2.tex").find("{fig/scheme.wmf}"), std::string::npos);

  // One screen: each file with its line count, then what was not followed and why.
  const std::string screen = ScreenText(run->screen);
  const std::string book = (dir / "book").string();
  for (const std::string& row :
       {"master.tex -> " + book + "/master.tex, " + Cp866("строк: 20"),
        "chapter1.tex -> " + book + "/chapter1.tex, " + Cp866("строк: 6"),
        "appendix.tex -> " + book + "/appendix.tex, " + Cp866("строк: 2"),
        Cp866("Глава_2.tex -> ") + book + "/chapter-2.tex, " + Cp866("строк: 3"),
        "fig/graph.png -> " + book + "/fig/graph.png",
        Cp866("Файлы поддержки TeX: ") + std::to_string(SupportNames().size()),
        Cp866("Не прочитаны:"), "  \\input{../outside}: " + Cp866("выходит из папки")})
    EXPECT_NE(screen.find(row + "\n"), screen.npos) << "row: " << Hex(row) << "\n" << Hex(screen);

  // Nothing read outside the sources and the support files, nothing written but DIR.
  for (const std::string& path : run->files.read)
    EXPECT_TRUE(Inside(path, dir / "src") || Inside(path, kSupport)) << path;
  EXPECT_EQ(run->files.folders, std::vector<std::string>{(dir / "book").string()});
}

// The folder boundary of real paths, on every platform's roots: a sibling whose name
// begins with the root's is outside it, and a root folder holds what starts with it.
TEST(BookPaths, InsideAndParentOnEveryKindOfRoot) {
  struct Row {
    std::string path, root;
    bool inside;
    std::string parent;
  };
  const Row rows[] = {
      {"/src/a.tex", "/src", true, "/src"},
      {"/src", "/src", true, "/"},
      {"/src2/a.tex", "/src", false, "/src2"},
      {"/a.tex", "/", true, "/"},
      {"C:/src/a.tex", "C:/src", true, "C:/src"},
      {"C:/a.tex", "C:/", true, "C:/"},
      {"D:/a.tex", "C:/", false, "D:/"},
      {"//server/share/a.tex", "//server/share", true, "//server/share"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(cyrout::Inside(r.path, r.root), r.inside) << r.path << " in " << r.root;
    EXPECT_EQ(cyrout::Parent(r.path), r.parent) << r.path;
  }
}

// A book in a scratch folder from (name, text) pairs.
void WriteBook(const fs::path& root,
               const std::vector<std::pair<std::string, std::string>>& files) {
  for (const auto& [name, text] : files) {
    fs::create_directories((root / name).parent_path());
    WriteFile(root / name, text);
  }
}

// A reader of the written book (pandoc, for --to) gets the converted master in DIR and
// gives one more file, which the book writes beside the master as one of its own: in its
// list and on its screen, its name kept from the book's other files. Where the reader
// gives nothing, nothing more is written. The book's exit code stays the book's.
struct Reader final : cyrout::BookReader {
  std::string_view Extension() const override { return ".html"; }
  std::optional<std::string> Read(const std::string& master, const std::string& folder) override {
    read_master = ReadFile(master);
    read_folder = folder;
    return gives;
  }
  std::optional<std::string> gives;
  std::string read_master, read_folder;
};

std::unique_ptr<testing_util::BookRun> MakeReadBook(const fs::path& folder, const fs::path& master,
                                                    Reader& reader) {
  auto run = std::make_unique<testing_util::BookRun>();
  const std::string folder_name = folder.string(), master_name = master.string();
  run->exit_code =
      cyrout::RunBook(run->screen, run->files,
                      {.folder = folder_name,
                       .master = {.input = master_name, .style = "?", .keep = "y", .utf8 = true},
                       .support = kSupport,
                       .reader = &reader});
  return run;
}

TEST(Book, ItsReaderAddsOneFileBesideTheMaster) {
  for (const bool gives : {true, false}) {
    TempDir dir;
    fs::copy(kBookData, dir / "src", fs::copy_options::recursive);
    Reader reader;
    if (gives) reader.gives = std::string("PK\x03\x04\0\r\n\xD0\x9A", 9);  // bytes as they are
    const std::string folder = (dir / "book").string();
    auto run = MakeReadBook(folder, dir / "src/master.tex", reader);
    EXPECT_EQ(run->exit_code, cyrout::kBookLeftOut);  // ../outside, as without a reader
    EXPECT_NE(reader.read_master.find("\\include{chapter-2}"), std::string::npos);
    EXPECT_EQ(reader.read_folder, folder);
    EXPECT_EQ(fs::exists(dir / "book/master.html"), gives);
    const std::string row = "master.tex -> " + folder + "/master.html\n";
    EXPECT_EQ(ScreenText(run->screen).find(row) != std::string::npos, gives);
    EXPECT_EQ(ReadFile(dir / "book/.cyrout-book").find("\nmaster.html") != std::string::npos,
              gives);
    if (gives) {
      EXPECT_EQ(ReadFile(dir / "book/master.html"), *reader.gives);
    }
    EXPECT_EQ(run->files.folders, std::vector<std::string>{folder});
  }
}

// A chapter of the book that has the reader's name goes under another: the reader's file
// never takes a chapter's place, nor a chapter the reader's.
TEST(Book, ItsReaderKeepsItsNameFromAChapter) {
  TempDir dir;
  WriteBook(dir / "src", {{"paper.tex", "\\input{paper.html}\r\n"}, {"paper.html", "chapter\r\n"}});
  Reader reader;
  reader.gives = "read";
  auto run = MakeReadBook(dir / "book", dir / "src/paper.tex", reader);
  EXPECT_EQ(run->exit_code, 0);
  EXPECT_EQ(ReadFile(dir / "book/paper.html"), "read");
  EXPECT_EQ(ReadFile(dir / "book/paper-2.html"), "\nchapter\n");
  EXPECT_NE(ReadFile(dir / "book/paper.tex").find("\\input{paper-2.html}"), std::string::npos);
}

TEST(Book, ConvertsAFileOnceHoweverItIsNamedAndEndsCycles) {
  TempDir dir;
  WriteBook(dir / "src", {{"master.tex",
                           "\\input{a}\\input{a.tex}\\include{./a}\\input{master}"
                           "\\input{.cyrout-book}"},
                          {".cyrout-book", "a source of that name"},
                          {"a.tex", "\\input{b}\xE0"},
                          {"b.tex", "\\input{a}\\input{b.tex}"}});
  auto run = MakeBook(dir / "book", dir / "src/master.tex");
  std::set<std::string> expected = SupportNames();
  // The source that has the manifest's name gets another.
  expected.insert({".cyrout-book", ".cyrout-book-2", "master.tex", "a.tex", "b.tex"});
  EXPECT_EQ(FilesUnder(dir / "book"), expected);
  // Every run writes an empty line first: the line before the first, which it holds.
  EXPECT_EQ(ReadFile(dir / "book/a.tex"), "\r\n\\input{b}\xA0\r\n");
  EXPECT_EQ(
      std::count(run->files.read.begin(), run->files.read.end(), (dir / "src/a.tex").string()), 1);
}

// One file under other names, a hard link and a link beside it, is one file too: the
// file system's identity of it decides, not its path.
TEST(Book, ConvertsAFileOnceUnderEveryNameThatLeadsToIt) {
  TempDir dir;
  WriteBook(dir / "src",
            {{"master.tex", "\\input{a}\\input{hard}\\input{soft}\r\n"}, {"a.tex", "a\r\n"}});
  fs::create_hard_link(dir / "src/a.tex", dir / "src/hard.tex");
  fs::create_symlink("a.tex", dir / "src/soft.tex");
  auto run = MakeBook(dir / "book", dir / "src/master.tex");
  EXPECT_EQ(run->exit_code, 0);
  std::set<std::string> expected = SupportNames();
  expected.insert({".cyrout-book", "master.tex", "a.tex"});
  EXPECT_EQ(FilesUnder(dir / "book"), expected);
  EXPECT_EQ(ReadFile(dir / "book/master.tex"), "\r\n\\input{a}\\input{a}\\input{a}\r\n");
}

// A figure goes in every form that pdflatex reads, once each whatever the case of its
// extension, and SW's own picture stays behind; a database list is followed name by name.
TEST(Book, CopiesFiguresInTheFormsPdflatexReadsAndEachDatabase) {
  TempDir dir;
  WriteBook(dir / "src", {{"master.tex",
                           "\\FRAME{f}{1in}{1in}{0pt}{}{}{fig.wmf}{}\\includegraphics{fig}\r\n"
                           "\\bibliography{refs, ../x}\r\n"},
                          {"fig.wmf", "wmf"},
                          {"fig.pdf", "pdf"},
                          {"fig.png", "png"},
                          {"fig.PNG", "PNG"},
                          {"refs.bib", "@book{a}"}});
  auto run = MakeBook(dir / "book", dir / "src/master.tex");
  std::set<std::string> expected = SupportNames();
  expected.insert({".cyrout-book", "master.tex", "fig.pdf", "fig.png", "refs.bib"});
  EXPECT_EQ(FilesUnder(dir / "book"), expected);
  EXPECT_EQ(ReadFile(dir / "book/master.tex"),
            "\r\n\\FRAME{f}{1in}{1in}{0pt}{}{}{fig.wmf}{}\\includegraphics{fig}\r\n"
            "\\bibliography{refs, ../x}\r\n");
  const std::string screen = ScreenText(run->screen);
  EXPECT_NE(screen.find("  \\bibliography{../x}: " + Cp866("выходит из папки") + "\n"), screen.npos)
      << Hex(screen);
}

// What a book does not follow: the reference and the reason on the screen, the reference
// left as it was, nothing of it in DIR.
struct RefusalCase {
  const char* name;
  std::string reference;
  std::string reason;  // UTF-8
};

class BookRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(BookRefusal, ReportsAndLeavesTheReference) {
  const RefusalCase& c = GetParam();
  TempDir dir;
  WriteBook(dir / "src", {{"master.tex", c.reference + "\r\n"}, {"sub/x.tex", "x"}});
  WriteFile(dir / "secret.tex", "secret");
  fs::create_symlink(dir / "secret.tex", dir / "src/link.tex");
  fs::create_directories(dir / "src/book");
  WriteFile(dir / "src/book/old.tex", "old");
  auto run = MakeBook(dir / "src/book", dir / "src/master.tex");
  EXPECT_EQ(run->exit_code, cyrout::kBookLeftOut);
  EXPECT_EQ(ReadFile(dir / "src/book/master.tex"), "\r\n" + c.reference + "\r\n");
  const std::string screen = ScreenText(run->screen);
  EXPECT_NE(screen.find(": " + Cp866(c.reason) + "\n"), screen.npos) << Hex(screen);
  for (const std::string& path : run->files.read)
    EXPECT_TRUE(Inside(path, dir / "src") || Inside(path, kSupport)) << path;
  EXPECT_FALSE(fs::exists(dir / "src/book/secret.tex"));
}

const RefusalCase kRefusals[] = {
    {"Absolute", "\\input{/etc/passwd}", "путь от корня"},
    {"Parent", "\\input{../secret}", "выходит из папки"},
    {"ParentInside", "\\include{sub/../../secret}", "выходит из папки"},
    {"LinkOut", "\\input{link}", "ссылка ведет из папки"},
    {"IntoTheBook", "\\input{book/old}", "в папке книги"},
    {"Missing", "\\include{none}", "нет такого файла"},
    {"NoFigure", "\\includegraphics[width=1cm]{none}", "нет рисунка, что читает pdflatex"},
};
INSTANTIATE_TEST_SUITE_P(References, BookRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// A refusal is listed once, with the number of its references, and the list stops at a
// hundred: what a book refuses does not make it grow.
TEST(BookRefusal, ListedOnceEachWithACountAndCapped) {
  TempDir dir;
  WriteBook(dir / "src", {{"master.tex", "\\include{none}\\include{none}\\include{none}\r\n"}});
  auto run = MakeBook(dir / "book", dir / "src/master.tex");
  std::string screen = ScreenText(run->screen);
  EXPECT_NE(screen.find("\n  \\include{none}: " + Cp866("нет такого файла, ссылок: 3") + "\n"),
            screen.npos)
      << Hex(screen);
  EXPECT_EQ(screen.find("none", screen.find("none") + 4), screen.npos) << Hex(screen);

  std::string many;
  for (int i = 1; i <= 150; ++i) many += "\\input{m" + std::to_string(i) + "}\r\n";
  WriteBook(dir / "src", {{"master.tex", many}});
  run = MakeBook(dir / "book", dir / "src/master.tex");
  screen = ScreenText(run->screen);
  EXPECT_NE(screen.find("  \\input{m100}: "), screen.npos) << Hex(screen);
  EXPECT_EQ(screen.find("{m101}"), screen.npos) << Hex(screen);
  EXPECT_NE(screen.find(Cp866("  и других ссылок: 50") + "\n"), screen.npos) << Hex(screen);
}

// The names of a book's files as the master and the disk spell them: the name as written
// is looked up first, then as the other encoding spells it; the file is found and
// converted, the master names it in DIR, and the screen shows the source's name as text.
struct LookupCase {
  const char* name;
  bool utf8_master;
  std::string written;  // the name's bytes in the master
  std::string on_disk;  // the file's name on disk, without .tex
  std::string shown;    // the name on the screen, UTF-8
  std::string in_book;  // its name in DIR
};

void PrintTo(const LookupCase& c, std::ostream* os) {
  *os << c.name;
}

class BookNameLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(BookNameLookup, FindsTheFileWhateverTheEncodingsThatMeet) {
  const LookupCase& c = GetParam();
  TempDir dir;
  // A line of Russian in the master's own encoding, so that its reading is clear.
  const std::string russian =
      c.utf8_master ? "\xD0\xB3\xD0\xBB\xD0\xB0\xD0\xB2\xD0\xB0" : "\xE3\xEB\xE0\xE2\xE0";
  WriteBook(dir / "src", {{"master.tex", "\\include{" + c.written + "}\r\n" + russian + "\r\n"},
                          {c.on_disk + ".tex", "\xE3\xEB\xE0\xE2\xE0\r\n"}});
  for (bool utf8_output : {false, true}) {
    auto run = MakeBook(dir / "book", dir / "src/master.tex", "?", "y", utf8_output);
    EXPECT_EQ(run->exit_code, 0) << Hex(ScreenText(run->screen));
    const std::string master = ReadFile(dir / "book/master.tex");
    EXPECT_NE(master.find("\\include{" + c.in_book + "}"), master.npos) << Hex(master);
    EXPECT_EQ(master.find('\0'), master.npos) << Hex(master);
    EXPECT_EQ(ReadFile(dir / "book" / (c.in_book + ".tex")),
              utf8_output ? "\n\xD0\xB3\xD0\xBB\xD0\xB0\xD0\xB2\xD0\xB0\n"
                          : "\r\n\xA3\xAB\xA0\xA2\xA0\r\n");
    const std::string screen = ScreenText(run->screen);
    const std::string row = Cp866(c.shown).append(".tex -> ");
    EXPECT_NE(screen.find(row), screen.npos) << Hex(screen);
  }
}

// Глава: UTF-8 D0 93 D0 BB D0 B0 D0 B2 D0 B0, CP1251 C3 EB E0 E2 E0; é: UTF-8 C3 A9,
// Latin-1 E9 (щ in CP1251, UTF-8 D1 89).
const LookupCase kLookups[] = {
    {"Utf8MasterUtf8Disk", true, "\xD0\x93\xD0\xBB\xD0\xB0\xD0\xB2\xD0\xB0_1",
     "\xD0\x93\xD0\xBB\xD0\xB0\xD0\xB2\xD0\xB0_1", "Глава_1", "chapter-1"},
    {"Utf8MasterCp1251Disk", true, "\xD0\x93\xD0\xBB\xD0\xB0\xD0\xB2\xD0\xB0_1",
     "\xC3\xEB\xE0\xE2\xE0_1", "Глава_1", "chapter-1"},
    {"Utf8MasterAccentedLatin", true,
     "Pr\xC3\xA9"
     "face",
     "Pr\xC3\xA9"
     "face",
     "Pr?face", "Pr-face"},
    {"Utf8MasterBothAlphabets", true, "\xD0\x93\xD0\xBB\xD0\xB0\xD0\xB2\xD0\xB0_\xC3\xA0",
     "\xD0\x93\xD0\xBB\xD0\xB0\xD0\xB2\xD0\xB0_\xC3\xA0", "Глава_?", "chapter"},
    {"SwMasterCp1251Disk", false, "\xC3\xEB\xE0\xE2\xE0_1", "\xC3\xEB\xE0\xE2\xE0_1", "Глава_1",
     "chapter-1"},
    {"SwMasterUtf8Disk", false, "\xC3\xEB\xE0\xE2\xE0_1",
     "\xD0\x93\xD0\xBB\xD0\xB0\xD0\xB2\xD0\xB0_1", "Глава_1", "chapter-1"},
    // SW takes a byte past ASCII for Latin-1: a Western name that it saved.
    {"SwMasterLatin1NameUtf8Disk", false,
     "Pr\xE9"
     "face",
     "Pr\xC3\xA9"
     "face",
     "Pr?face", "Pr-face"},
    // A UTF-8 name pasted into a master in SW's codes.
    {"SwMasterWithAUtf8Name", false, "\xD0\x93\xD0\xBB\xD0\xB0\xD0\xB2\xD0\xB0_1",
     "\xD0\x93\xD0\xBB\xD0\xB0\xD0\xB2\xD0\xB0_1", "Глава_1", "chapter-1"},
};
INSTANTIATE_TEST_SUITE_P(Names, BookNameLookup, ::testing::ValuesIn(kLookups),
                         [](const auto& info) { return std::string(info.param.name); });

// The folder's rules, as the program keeps them: a run-time error, nothing written.
TEST(BookProgram, RefusesItsSourcesFolderAndFilesItDidNotWrite) {
  TempDir dir;
  WriteBook(dir / "src", {{"master.tex", "\\input{a}"}, {"a.tex", "\xE0"}});
  const auto sources = Contents(dir.path());
  struct Case {
    std::string folder;
    std::string reason;
  };
  for (const Case& c :
       {Case{"src", "it is the master's own folder"}, Case{".", "it holds the master's folder"},
        Case{"src/.", "it is the master's own folder"}}) {
    auto r = RunProgram(kCyrout, {"--book", c.folder, "src/master.tex", "?", "y"}, dir.path());
    EXPECT_EQ(r.exit_code, 5) << c.folder;
    EXPECT_NE(r.err.find(c.reason), r.err.npos) << r.err;
    EXPECT_EQ(Contents(dir.path()), sources) << c.folder;
  }

  // A master that is missing, or a folder: as any run's open, and no DIR made.
  for (const auto& [master, code] : {std::pair{"none.tex", 2}, std::pair{"src", 5}}) {
    auto r = RunProgram(kCyrout, {"--book", "book", master}, dir.path());
    EXPECT_EQ(r.exit_code, code) << master << ": " << r.err;
    EXPECT_FALSE(fs::exists(dir / "book")) << master;
  }

  // A file of DIR that no book wrote stays; once it is gone, the book is written, and a
  // second book writes over the first.
  fs::create_directories(dir / "book");
  WriteFile(dir / "book/a.tex", "mine");
  auto r = RunProgram(kCyrout, {"--book", "book", "src/master.tex", "?", "y"}, dir.path());
  EXPECT_EQ(r.exit_code, 5);
  EXPECT_NE(r.err.find("cyrout did not write it"), r.err.npos) << r.err;
  EXPECT_EQ(ReadFile(dir / "book/a.tex"), "mine");
  fs::remove(dir / "book/a.tex");
  for (int pass = 0; pass < 2; ++pass) {
    r = RunProgram(kCyrout, {"--book", "book", "src/master.tex", "?", "y"}, dir.path());
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(ReadFile(dir / "book/a.tex"), "\r\n\xA0\r\n");
  }
  r = RunProgram(kCyrout, {"--book", "book", "-o", "x.tex", "src/master.tex"}, dir.path());
  EXPECT_NE(r.exit_code, 0);
  r = RunProgram(kCyrout, {"-o", "x.tex", "--book", "book", "src/master.tex"}, dir.path());
  EXPECT_NE(r.exit_code, 0);
  EXPECT_FALSE(fs::exists(dir / "x.tex"));
}

}  // namespace
