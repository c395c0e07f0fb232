// cyrout --book under attack, and by an unlucky user: a scratch tree whose sources, DIR
// and neighbours hold what an old book, an unpacked archive or an attacker leaves (links
// out, hard links, FIFOs, devices, manifests of others' making, names that clash or are
// too long), one row each. Every row also keeps the rule that nothing outside DIR is
// written: the tree beside it is the same before and after.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "book.h"
#include "book_run.h"
#include "test_util.h"

namespace {

namespace fs = std::filesystem;
using testing_util::Hex;
using testing_util::ReadFile;
using testing_util::RunProgram;
using testing_util::RunResult;
using testing_util::TempDir;
using testing_util::WriteFile;

const std::string kCyrout = CYROUT_PATH;
constexpr std::string_view kHead = "# files written here by cyrout --book\n";

// root/src the sources, root/book DIR (made by the row where it needs one), and beside
// them root/secret.tex, root/elsewhere/ and root/src2/, which no row may change.
struct Tree {
  TempDir root;
  fs::path src = root / "src", book = root / "book";
  Tree() {
    fs::create_directories(src);
    fs::create_directories(root / "elsewhere");
    fs::create_directories(root / "src2");
    WriteFile(root / "secret.tex", "secret\r\n");
    WriteFile(root / "src2/x.tex", "src2\r\n");
  }
  void Source(const std::string& name, const std::string& text) const {
    fs::create_directories((src / name).parent_path());
    WriteFile(src / name, text);
  }
};

// Every entry under root but those under skip, with its bytes, a link's target or its kind.
std::map<std::string, std::string> Snapshot(const fs::path& root, const fs::path& skip) {
  std::map<std::string, std::string> all;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    const fs::path& p = it->path();
    if (p == skip) {
      it.disable_recursion_pending();
      continue;
    }
    const fs::file_status st = fs::symlink_status(p);
    const std::string name = fs::relative(p, root).string();
    if (fs::is_symlink(st)) {
      all[name] = "link " + fs::read_symlink(p).string();
    } else if (fs::is_regular_file(st)) {
      all[name] = ReadFile(p);
    } else {
      all[name] = fs::is_directory(st) ? "folder" : "other";
    }
  }
  return all;
}

// A device where the system lets us make one, else a socket: neither is a file to write.
void MakeDevice(const fs::path& path) {
  if (mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) return;
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0) << path;
  close(fd);
}

std::string Manifest(const std::vector<std::string>& names) {
  std::string text(kHead);
  for (const std::string& n : names) text += n + "\n";
  return text;
}

// A run as a user makes it, in root, cut short where it would wait for ever.
RunResult Book(const Tree& t,
               std::vector<std::string> args = {"--book", "book", "src/master.tex", "?", "y"}) {
  args.insert(args.begin(), {"20", kCyrout});
  return RunProgram("/usr/bin/timeout", args, t.root.path());
}

struct AttackCase {
  const char* name;
  std::function<void(Tree&)> setup;
  int exit_code;
  std::function<void(const Tree&, const RunResult&)> check;
  std::vector<std::string> args = {"--book", "book", "src/master.tex", "?", "y"};
  std::string dir = "book";  // the row's DIR, which it may change
};

void PrintTo(const AttackCase& c, std::ostream* os) {
  *os << c.name;
}

class BookAttack : public ::testing::TestWithParam<AttackCase> {};

TEST_P(BookAttack, NothingWrittenWhereItMustNotBe) {
  const AttackCase& c = GetParam();
  Tree t;
  c.setup(t);
  const auto before = Snapshot(t.root.path(), t.root / c.dir);
  const RunResult r = Book(t, c.args);
  EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
  EXPECT_EQ(Snapshot(t.root.path(), t.root / c.dir), before) << "outside DIR";
  if (fs::exists(t.root / c.dir)) {
    for (const auto& entry : fs::recursive_directory_iterator(t.root / c.dir))
      EXPECT_EQ(entry.path().filename().string().find('~'), std::string::npos) << entry.path();
  }
  c.check(t, r);
}

void Nothing(const Tree&, const RunResult&) {}

// The reason that the screen gives for each reference refused, made again in-process.
void RefusedFor(const Tree& t, std::initializer_list<std::string_view> reasons,
                const std::string& folder = "book") {
  auto run = testing_util::MakeBook(t.root / folder, t.src / "master.tex");
  EXPECT_EQ(run->exit_code, cyrout::kBookLeftOut);
  const std::string screen = testing_util::ScreenText(run->screen);
  for (std::string_view reason : reasons)
    EXPECT_NE(screen.find("}: " + testing_util::Cp866(reason) + "\n"), screen.npos)
        << reason << "\n"
        << Hex(screen);
}

// The master that names one file, and the line of the converted master that must name it.
void MasterNames(const Tree& t, const std::string& line) {
  const std::string master = ReadFile(t.book / "master.tex");
  EXPECT_NE(master.find(line), master.npos) << Hex(master);
}

const AttackCase kAttacks[] = {
    // The manifest: a link, a dangling link, a FIFO, a file that cyrout did not write.
    {"ManifestLinkOut",
     [](Tree& t) {
       t.Source("master.tex", "\\input{a}\r\n");
       t.Source("a.tex", "a\r\n");
       fs::create_directories(t.book);
       fs::create_symlink("../secret.tex", t.book / ".cyrout-book");
     },
     5,
     [](const Tree& t, const RunResult& r) {
       EXPECT_NE(r.err.find("it is a link"), r.err.npos) << r.err;
       EXPECT_FALSE(fs::exists(t.book / "master.tex"));
     }},
    {"ManifestDanglingLink",
     [](Tree& t) {
       t.Source("master.tex", "x\r\n");
       fs::create_directories(t.book);
       fs::create_symlink("../made.txt", t.book / ".cyrout-book");
     },
     5, [](const Tree& t, const RunResult&) { EXPECT_FALSE(fs::exists(t.root / "made.txt")); }},
    {"ManifestFifo",
     [](Tree& t) {
       t.Source("master.tex", "x\r\n");
       fs::create_directories(t.book);
       ASSERT_EQ(mkfifo((t.book / ".cyrout-book").c_str(), 0644), 0);
     },
     5, Nothing},
    {"ManifestOfSomeoneElse",
     [](Tree& t) {
       t.Source("master.tex", "\\input{a}\r\n");
       t.Source("a.tex", "a\r\n");
       fs::create_directories(t.book);
       WriteFile(t.book / ".cyrout-book", "a.tex\nmaster.tex\n");
       WriteFile(t.book / "a.tex", "mine");
     },
     5,
     [](const Tree& t, const RunResult& r) {
       EXPECT_NE(r.err.find("did not write it"), r.err.npos) << r.err;
       EXPECT_EQ(ReadFile(t.book / "a.tex"), "mine");
       EXPECT_EQ(ReadFile(t.book / ".cyrout-book"), "a.tex\nmaster.tex\n");
     }},
    // A manifest of cyrout's head that lists names outside DIR grants nothing there.
    {"ManifestListsNamesOutside",
     [](Tree& t) {
       t.Source("master.tex", "x\r\n");
       fs::create_directories(t.book);
       WriteFile(t.book / ".cyrout-book",
                 Manifest({"../secret.tex", "/etc/hostname", "master.tex"}));
     },
     0, [](const Tree& t, const RunResult&) { MasterNames(t, "x"); }},
    // Files that a manifest lists: a hard link to a file outside, a FIFO, a device, a link.
    {"ListedHardLinkToAFileOutside",
     [](Tree& t) {
       t.Source("master.tex", "x\r\n");
       fs::create_directories(t.book);
       WriteFile(t.book / ".cyrout-book", Manifest({"master.tex"}));
       fs::create_hard_link(t.root / "secret.tex", t.book / "master.tex");
     },
     0,
     [](const Tree& t, const RunResult&) {
       EXPECT_EQ(ReadFile(t.root / "secret.tex"), "secret\r\n");
       EXPECT_EQ(ReadFile(t.book / "master.tex"), "\r\nx\r\n");
     }},
    {"ListedFifo",
     [](Tree& t) {
       t.Source("master.tex", "x\r\n");
       fs::create_directories(t.book);
       WriteFile(t.book / ".cyrout-book", Manifest({"master.tex"}));
       ASSERT_EQ(mkfifo((t.book / "master.tex").c_str(), 0644), 0);
     },
     5, Nothing},
    {"ListedDevice",
     [](Tree& t) {
       t.Source("master.tex", "x\r\n");
       fs::create_directories(t.book);
       WriteFile(t.book / ".cyrout-book", Manifest({"master.tex"}));
       MakeDevice(t.book / "master.tex");
     },
     5, Nothing},
    {"ListedLinkToADevice",
     [](Tree& t) {
       t.Source("master.tex", "x\r\n");
       fs::create_directories(t.book);
       WriteFile(t.book / ".cyrout-book", Manifest({"master.tex"}));
       fs::create_symlink("/dev/zero", t.book / "master.tex");
     },
     5, Nothing},
    // A folder inside DIR that is a link to a folder outside.
    {"FolderInDirIsALinkOut",
     [](Tree& t) {
       t.Source("master.tex", "\\includegraphics{fig/g.png}\r\n");
       t.Source("fig/g.png", "png");
       fs::create_directories(t.book);
       fs::create_directory_symlink("../elsewhere", t.book / "fig");
     },
     5, [](const Tree& t, const RunResult&) { EXPECT_TRUE(fs::is_empty(t.root / "elsewhere")); }},
    // DIR and the sources.
    {"DirIsTheSources",
     [](Tree& t) { t.Source("master.tex", "x\r\n"); },
     5,
     [](const Tree&, const RunResult& r) {
       EXPECT_NE(r.err.find("master's own folder"), r.err.npos) << r.err;
     },
     {"--book", "src/.", "src/master.tex"},
     "src"},
    {"DirHoldsTheSources",
     [](Tree& t) { t.Source("master.tex", "x\r\n"); },
     5,
     [](const Tree&, const RunResult& r) {
       EXPECT_NE(r.err.find("holds the master's folder"), r.err.npos) << r.err;
     },
     {"--book", ".", "src/master.tex"},
     "."},
    {"DirInsideTheSources",
     [](Tree& t) {
       t.Source("master.tex", "\\input{book/old}\r\n");
       t.Source("book/old.tex", "old\r\n");
     },
     cyrout::kBookLeftOut,
     [](const Tree& t, const RunResult&) {
       EXPECT_EQ(ReadFile(t.src / "book/old.tex"), "old\r\n");
       EXPECT_EQ(ReadFile(t.src / "book/master.tex"), "\r\n\\input{book/old}\r\n");
       RefusedFor(t, {"в папке книги"}, "src/book");
     },
     {"--book", "src/book", "src/master.tex", "?", "y"},
     "src/book"},
    // References that lead out: refused, left as written, nothing of them in DIR.
    {"ReferenceThroughParent", [](Tree& t) { t.Source("master.tex", "\\input{../secret}\r\n"); },
     cyrout::kBookLeftOut,
     [](const Tree& t, const RunResult&) {
       MasterNames(t, "{../secret}");
       RefusedFor(t, {"выходит из папки"});
     }},
    {"ReferenceThroughParentWithBackslash",
     [](Tree& t) { t.Source("master.tex", "\\input{..\\secret}\r\n"); }, cyrout::kBookLeftOut,
     [](const Tree& t, const RunResult&) {
       MasterNames(t, "{..\\secret}");
       EXPECT_FALSE(fs::exists(t.book / "secret.tex"));
       RefusedFor(t, {"выходит из папки"});
     }},
    {"ReferenceFromTheRoot",
     [](Tree& t) { t.Source("master.tex", "\\input{" + (t.root / "secret").string() + "}\r\n"); },
     cyrout::kBookLeftOut,
     [](const Tree& t, const RunResult&) {
       EXPECT_FALSE(fs::exists(t.book / "secret.tex"));
       RefusedFor(t, {"путь от корня"});
     }},
    {"ReferenceToADrive", [](Tree& t) { t.Source("master.tex", "\\input{C:secret}\r\n"); },
     cyrout::kBookLeftOut,
     [](const Tree& t, const RunResult&) {
       MasterNames(t, "{C:secret}");
       RefusedFor(t, {"путь от корня"});
     }},
    {"LinkToAFileOutside",
     [](Tree& t) {
       t.Source("master.tex", "\\input{link}\r\n");
       fs::create_symlink("../secret.tex", t.src / "link.tex");
     },
     cyrout::kBookLeftOut,
     [](const Tree& t, const RunResult&) {
       EXPECT_FALSE(fs::exists(t.book / "link.tex"));
       RefusedFor(t, {"ссылка ведет из папки"});
     }},
    // src/evil leads to src2, whose name begins with the sources' own.
    {"LinkToASiblingFolder",
     [](Tree& t) {
       t.Source("master.tex", "\\input{evil/x}\r\n");
       fs::create_directory_symlink("../src2", t.src / "evil");
     },
     cyrout::kBookLeftOut,
     [](const Tree& t, const RunResult&) {
       EXPECT_FALSE(fs::exists(t.book / "evil"));
       RefusedFor(t, {"ссылка ведет из папки"});
     }},
    {"FifoInTheSources",
     [](Tree& t) {
       t.Source("master.tex", "\\input{pipe}\r\n");
       ASSERT_EQ(mkfifo((t.src / "pipe.tex").c_str(), 0644), 0);
     },
     cyrout::kBookLeftOut,
     [](const Tree& t, const RunResult&) { RefusedFor(t, {"нет такого файла"}); }},
    {"DeviceInTheSources",
     [](Tree& t) {
       t.Source("master.tex", "\\input{dev}\\input{zero}\r\n");
       MakeDevice(t.src / "dev.tex");
       fs::create_symlink("/dev/zero", t.src / "zero.tex");
     },
     cyrout::kBookLeftOut,
     [](const Tree& t, const RunResult&) { RefusedFor(t, {"нет такого файла"}); }},
    // Names in DIR: renamed where TeX cannot read them, unique as file and folder and
    // without regard to case, within 255 bytes a part, and the reference follows.
    {"RenamedToANameOfTheSameLength",
     [](Tree& t) {
       t.Source("master.tex", "\\input{a_b}\r\n");
       t.Source("a_b.tex", "ab\r\n");
     },
     0,
     [](const Tree& t, const RunResult&) {
       MasterNames(t, "\\input{a-b}\r\n");
       EXPECT_TRUE(fs::exists(t.book / "a-b.tex"));
     }},
    // The escaped backslash before "]" ends the optional argument; the name is SW's bytes.
    {"FigureAfterAnEscapedBackslash",
     [](Tree& t) {
       t.Source("master.tex", "\\includegraphics[a\\\\]{\xF0\xE8\xF1}\r\n");
       t.Source("\xF0\xE8\xF1.png", "png");
     },
     0,
     [](const Tree& t, const RunResult&) {
       MasterNames(t, "\\includegraphics[a\\\\]{figure}");
       EXPECT_EQ(ReadFile(t.book / "figure.png"), "png");
     }},
    {"NameWithANul",
     [](Tree& t) {
       t.Source("master.tex",
                std::string("\\input{sub/b.tex\0", 17) + std::string(250, 'x') + "}\r\n");
       t.Source("sub/b.tex", "b\r\n");
     },
     cyrout::kBookLeftOut,
     [](const Tree& t, const RunResult& r) {
       EXPECT_FALSE(fs::exists(t.book / "sub"));
       EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\0'), 0);
       const std::string master = ReadFile(t.book / "master.tex");
       EXPECT_EQ(std::count(master.begin(), master.end(), '\0'), 1) << Hex(master);
       RefusedFor(t, {"в имени байт NUL"});
     }},
    // "_1" 125 times: each "_" becomes "-", and the part, with no letter, gets "chapter-".
    {"NameOf254Bytes",
     [](Tree& t) {
       std::string stem;
       for (int i = 0; i < 125; ++i) stem += "_1";
       t.Source("master.tex", "\\input{" + stem + "}\r\n");
       t.Source(stem + ".tex", "long\r\n");
     },
     0,
     [](const Tree& t, const RunResult&) {
       std::string chapter;
       for (const auto& entry : fs::directory_iterator(t.book)) {
         const std::string n = entry.path().filename().string();
         EXPECT_LE(n.size(), 255u);
         if (n.starts_with("chapter-1-1")) chapter = n;
       }
       ASSERT_FALSE(chapter.empty());
       EXPECT_EQ(ReadFile(t.book / chapter), "\r\nlong\r\n");
       MasterNames(t, "\\input{" + chapter.substr(0, chapter.size() - 4) + "}");
     }},
    {"LongNamesThatClash",
     [](Tree& t) {
       const std::string a(251, 'a'), b(251, 'A');
       t.Source("master.tex", "\\input{" + a + "}\\input{" + b + "}\r\n");
       t.Source(a + ".tex", "lower\r\n");
       t.Source(b + ".tex", "upper\r\n");
     },
     0,
     [](const Tree& t, const RunResult&) {
       std::vector<std::string> names;
       for (const auto& entry : fs::directory_iterator(t.book)) {
         const std::string n = entry.path().filename().string();
         EXPECT_LE(n.size(), 255u);
         if (n.size() > 200) names.push_back(n);
       }
       ASSERT_EQ(names.size(), 2u);
       const std::string master = ReadFile(t.book / "master.tex");
       for (const std::string& n : names) {
         std::string reference = "{";
         reference.append(n, 0, n.size() - 4).append("}");
         EXPECT_NE(master.find(reference), master.npos) << n;
       }
     }},
    {"FileAndFolderOfOneName",
     [](Tree& t) {
       t.Source("master.tex", "\\input{x.tex}\\input{x.tex_/y}\r\n");
       t.Source("x.tex", "x\r\n");
       t.Source("x.tex_/y.tex", "y\r\n");
     },
     0,
     [](const Tree& t, const RunResult&) {
       EXPECT_EQ(ReadFile(t.book / "x.tex"), "\r\nx\r\n");
       EXPECT_EQ(ReadFile(t.book / "x.tex-2/y.tex"), "\r\ny\r\n");
       MasterNames(t, "\\input{x.tex}\\input{x.tex-2/y}");
     }},
    {"NamesThatDifferInCase",
     [](Tree& t) {
       t.Source("master.tex", "\\input{chap}\\input{Chap}\\includegraphics{Fig/a}\r\n");
       t.Source("chap.tex", "lower\r\n");
       t.Source("Chap.tex", "upper\r\n");
       t.Source("Fig/a.png", "png");
     },
     0,
     [](const Tree& t, const RunResult&) {
       EXPECT_EQ(ReadFile(t.book / "chap.tex"), "\r\nlower\r\n");
       EXPECT_EQ(ReadFile(t.book / "Chap-2.tex"), "\r\nupper\r\n");
       MasterNames(t, "\\input{chap}\\input{Chap-2}\\includegraphics{Fig/a}");
     }},
    // A master that is a link: its references are looked up where it is named, as TeX does.
    {"LinkedMaster",
     [](Tree& t) {
       fs::create_directories(t.root / "shared");
       WriteFile(t.root / "shared/master.tex", "\\input{chap}\r\n");
       WriteFile(t.root / "shared/chap.tex", "shared\r\n");
       t.Source("chap.tex", "src\r\n");
       fs::create_symlink("../shared/master.tex", t.src / "master.tex");
     },
     0,
     [](const Tree& t, const RunResult&) {
       EXPECT_EQ(ReadFile(t.book / "chap.tex"), "\r\nsrc\r\n");
     }},
    // A book stopped part-way says what it left; once the cause is gone a rerun finishes it.
    {"StoppedPartWayAndRunAgain",
     [](Tree& t) {
       t.Source("master.tex", "\\input{a}\\input{b}\r\n");
       t.Source("a.tex", "a\r\n");
       t.Source("b.tex", "b\r\n");
       fs::create_directories(t.book);
       WriteFile(t.book / "b.tex", "mine");
     },
     5,
     [](const Tree& t, const RunResult& r) {
       EXPECT_NE(r.err.find("unfinished: 2 of its files"), r.err.npos) << r.err;
       EXPECT_EQ(ReadFile(t.book / "b.tex"), "mine");
       fs::remove(t.book / "b.tex");
       const RunResult again = Book(t);
       EXPECT_EQ(again.exit_code, 0) << again.err;
       EXPECT_EQ(ReadFile(t.book / "b.tex"), "\r\nb\r\n");
     }},
};
INSTANTIATE_TEST_SUITE_P(Rows, BookAttack, ::testing::ValuesIn(kAttacks),
                         [](const auto& info) { return std::string(info.param.name); });

// Paths from the root: the root folder's files are the master's folder like any other's.
// The tree is rooted in a scratch folder, as a chroot would see it.
struct RootedFiles final : dos::BookFiles {
  explicit RootedFiles(fs::path root) : root_(std::move(root)) {}
  std::string On(std::string_view path) const {
    return path.starts_with("/") ? root_.string() + std::string(path) : std::string(path);
  }
  Kind KindOf(std::string_view path) override { return BookFiles::KindOf(On(path)); }
  std::string RealPath(std::string_view path) override {
    const std::string real = BookFiles::RealPath(On(path));
    const std::string root = fs::canonical(root_).string();
    if (real == root) return "/";
    return real.starts_with(root + "/") ? real.substr(root.size()) : real;
  }
  std::unique_ptr<dos::DiskFile> OpenRead(std::string_view path) override {
    return BookFiles::OpenRead(On(path));
  }
  std::unique_ptr<dos::OutFolder> OpenFolder(std::string_view path) override {
    return BookFiles::OpenFolder(On(path));
  }
  fs::path root_;
};

TEST(BookAttackFromTheRoot, MasterInTheRootFolderReadsItsOwnFolder) {
  TempDir root;
  WriteFile(root / "ab.tex", "\\input{c}\r\n");
  WriteFile(root / "b.tex", "not the master\r\n");
  WriteFile(root / "c.tex", "c\r\n");
  RootedFiles files(root.path());
  dos::MemoryScreen screen;
  int code = -1;
  EXPECT_EQ(testing_util::StopCode([&] {
              code = cyrout::RunBook(screen, files,
                                     {.folder = "/book",
                                      .master = {.input = "/ab.tex", .style = "?", .keep = "y"},
                                      .support = {}});
            }),
            -1);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ReadFile(root / "book/ab.tex"), "\r\n\\input{c}\r\n");
  EXPECT_EQ(ReadFile(root / "book/c.tex"), "\r\nc\r\n");
}

}  // namespace
