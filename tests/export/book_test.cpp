// cyrout --book: the files a book writes, the names it gives, what it refuses to follow,
// and the rules of its folder, on books in scratch folders.
#include "book.h"

#include <gtest/gtest.h>

#include <set>

#include "book_files.h"
#include "console.h"
#include "test_util.h"

namespace {

using testing_util::Hex;
using testing_util::ReadFile;
using testing_util::RunProgram;
using testing_util::TempDir;
using testing_util::WriteFile;
namespace fs = std::filesystem;

const std::string kCyrout = CYROUT_PATH;
const fs::path kBookData = CYROUT_BOOK_DATA;
const std::string kSupport = CYROUT_TEX;

// The files of the disk, with every path that a book opens, creates or makes recorded.
struct RecordingFiles final : dos::BookFiles {
  std::unique_ptr<dos::DiskFile> OpenRead(std::string_view path) override {
    opened.emplace_back(path);
    return BookFiles::OpenRead(path);
  }
  std::unique_ptr<dos::DiskFile> Create(std::string_view path, const dos::DiskFile* g) override {
    created.emplace_back(path);
    return BookFiles::Create(path, g);
  }
  void MakeFolder(std::string_view path) override {
    created.emplace_back(path);
    BookFiles::MakeFolder(path);
  }
  std::vector<std::string> opened, created;
};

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

// The screen's rows from the first file on, as one text.
std::string ScreenText(const dos::MemoryScreen& screen) {
  std::string text;
  for (int row = 1; row <= dos::kScreenRows; ++row) text += screen.Row(row) + "\n";
  return text;
}

std::string Cp866(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out += utf8[i];
      continue;
    }
    const unsigned cp = (c & 0x1F) << 6 | (static_cast<unsigned char>(utf8[++i]) & 0x3F);
    out += static_cast<char>(cp >= 0x440 ? 0xE0 + (cp - 0x440) : 0x80 + (cp - 0x410));
  }
  return out;
}

struct BookRun {
  dos::MemoryScreen screen;
  RecordingFiles files;
  int exit_code = -1;
};

std::unique_ptr<BookRun> MakeBook(const fs::path& folder, const fs::path& master,
                                  std::string_view style = "?", std::string_view keep = "y") {
  auto run = std::make_unique<BookRun>();
  const std::string folder_name = folder.string(), master_name = master.string();
  run->exit_code = cyrout::RunBook(
      run->screen, run->files,
      {folder_name, master_name, style, keep, false, dos::Reading::kGuess, kSupport});
  return run;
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
  EXPECT_EQ(run->exit_code, 0);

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
        "fig/graph.png -> " + book + "/fig/graph.png",
        Cp866("Файлы поддержки TeX: ") + std::to_string(SupportNames().size()),
        Cp866("Не прочитаны:"), "  \\input{../outside}: " + Cp866("выходит из папки")})
    EXPECT_NE(screen.find(row + "\n"), screen.npos) << "row: " << Hex(row) << "\n" << Hex(screen);

  // Nothing read outside the sources and the support files, nothing made outside DIR.
  for (const std::string& path : run->files.opened)
    EXPECT_TRUE(Inside(path, dir / "src") || Inside(path, kSupport) || Inside(path, dir / "book"))
        << path;
  for (const std::string& path : run->files.created)
    EXPECT_TRUE(Inside(path, dir / "book")) << path;
}

// A reader of the written book (pandoc, for --to) gets the converted master in DIR and
// gives one more file, which the book writes beside the master as one of its own: in its
// list and on its screen. Where the reader gives nothing, nothing more is written.
TEST(Book, ItsReaderAddsOneFileBesideTheMaster) {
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
  for (const bool gives : {true, false}) {
    TempDir dir;
    fs::copy(kBookData, dir / "src", fs::copy_options::recursive);
    Reader reader;
    if (gives) reader.gives = std::string("PK\x03\x04\0\r\n\xD0\x9A", 9);  // bytes as they are
    const std::string folder = (dir / "book").string(), master = (dir / "src/master.tex").string();
    cyrout::BookParams params{folder, master, "?", "y", true, dos::Reading::kGuess, kSupport};
    params.reader = &reader;
    BookRun run;
    EXPECT_EQ(cyrout::RunBook(run.screen, run.files, params), 0);
    EXPECT_NE(reader.read_master.find("\\include{chapter-2}"), std::string::npos);
    EXPECT_EQ(reader.read_folder, fs::canonical(dir / "book").string());
    EXPECT_EQ(fs::exists(dir / "book/master.html"), gives);
    const std::string row = "master.tex -> " + folder + "/master.html\n";
    EXPECT_EQ(ScreenText(run.screen).find(row) != std::string::npos, gives);
    EXPECT_EQ(ReadFile(dir / "book/.cyrout-book").find("\nmaster.html") != std::string::npos,
              gives);
    if (gives) {
      EXPECT_EQ(ReadFile(dir / "book/master.html"), *reader.gives);
    }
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
      std::count(run->files.opened.begin(), run->files.opened.end(), (dir / "src/a.tex").string()),
      1);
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
  EXPECT_EQ(run->exit_code, 0);
  EXPECT_EQ(ReadFile(dir / "src/book/master.tex"), "\r\n" + c.reference + "\r\n");
  const std::string screen = ScreenText(run->screen);
  EXPECT_NE(screen.find(": " + Cp866(c.reason) + "\n"), screen.npos) << Hex(screen);
  for (const std::string& path : run->files.opened)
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
