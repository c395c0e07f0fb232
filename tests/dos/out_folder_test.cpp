// The folder to write into, on a scratch tree with the things an old folder holds or an
// attacker puts there: links out, a hard link to a file outside, a FIFO, a file where a
// folder is wanted, and what a killed run leaves.
#include "out_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "stops.h"
#include "test_util.h"

namespace {

namespace fs = std::filesystem;
using dos::OutFolder;
using testing_util::ReadFile;
using testing_util::StopCode;
using testing_util::TempDir;
using testing_util::WriteFile;

// A scratch tree: root/dir the folder, root/outside.txt and root/elsewhere/ beside it.
struct Tree {
  TempDir root;
  fs::path dir = root / "dir", outside = root / "outside.txt";
  Tree() {
    fs::create_directories(dir);
    fs::create_directories(root / "elsewhere");
    WriteFile(outside, "outside");
  }
};

// Writes text as the new file name and closes it, as the programs do.
void Write(OutFolder& folder, const std::string& name, const std::string& text) {
  auto file = folder.Create(name);
  dos::TextWriter out(*file);
  out.Write(dos::AsBytes(text));
  out.Close();
}

// What stands at a name of the folder before a write: each row is a name that the folder
// must replace without touching what it leads to, or refuse with 005.
struct WriteCase {
  const char* name;
  std::function<void(Tree&)> setup;
  std::string written;  // the name written
  int stop;             // -1 where the write goes through
};

void PrintTo(const WriteCase& c, std::ostream* os) {
  *os << c.name;
}

class OutFolderWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(OutFolderWrite, ReplacesTheNameNeverWhatItLeadsTo) {
  const WriteCase& c = GetParam();
  Tree t;
  c.setup(t);
  OutFolder folder(t.dir.string());
  EXPECT_EQ(StopCode([&] { Write(folder, c.written, "new"); }), c.stop);
  EXPECT_EQ(ReadFile(t.outside), "outside");
  EXPECT_TRUE(fs::is_empty(t.root / "elsewhere"));
  if (c.stop < 0) {
    EXPECT_EQ(ReadFile(t.dir / c.written), "new");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(t.dir / c.written)));
  }
  // No new file is left under its own name, whether the write went through or stopped.
  for (const auto& entry : fs::directory_iterator(t.dir))
    EXPECT_NE(entry.path().filename().string().rfind(OutFolder::kNewPrefix, 0), 0u) << entry.path();
}

const WriteCase kWrites[] = {
    {"New", [](Tree&) {}, "a.tex", -1},
    {"InFoldersMadeOnTheWay", [](Tree&) {}, "fig/sub/g.png", -1},
    {"OverAFile", [](Tree& t) { WriteFile(t.dir / "a.tex", "old"); }, "a.tex", -1},
    {"OverAHardLinkToAFileOutside",
     [](Tree& t) { fs::create_hard_link(t.outside, t.dir / "a.tex"); }, "a.tex", -1},
    {"OverAFifo", [](Tree& t) { ASSERT_EQ(mkfifo((t.dir / "a.tex").c_str(), 0644), 0); }, "a.tex",
     -1},
    {"OverALinkToAFileOutside", [](Tree& t) { fs::create_symlink(t.outside, t.dir / "a.tex"); },
     "a.tex", -1},
    {"OverADanglingLink",
     [](Tree& t) { fs::create_symlink(t.root / "elsewhere/made.tex", t.dir / "a.tex"); }, "a.tex",
     -1},
    // What a killed run left under a new file's name: a link out is removed, not followed.
    {"OverWhatAKilledRunLeft",
     [](Tree& t) {
       fs::create_symlink(t.outside, t.dir / (std::string(OutFolder::kNewPrefix) + "1"));
     },
     "a.tex", -1},
    {"IntoAFolderThatIsALinkOut",
     [](Tree& t) { fs::create_directory_symlink(t.root / "elsewhere", t.dir / "fig"); },
     "fig/g.png", 5},
    {"IntoAFolderThatIsAFile", [](Tree& t) { WriteFile(t.dir / "fig", "a file"); }, "fig/g.png", 5},
    {"NameThroughParent", [](Tree&) {}, "../outside.txt", 5},
    {"NameFromRoot", [](Tree&) {}, "/outside.txt", 5},
    {"NameWithEmptyPart", [](Tree&) {}, "fig//g.png", 5},
    {"NameWithNul", [](Tree&) {}, std::string("a\0b", 3), 5},
};
INSTANTIATE_TEST_SUITE_P(Attacks, OutFolderWrite, ::testing::ValuesIn(kWrites),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OutFolder, KindsAndReadsWithoutFollowingLinks) {
  Tree t;
  WriteFile(t.dir / "file", "text");
  fs::create_directories(t.dir / "sub");
  fs::create_symlink(t.outside, t.dir / "link");
  fs::create_directory_symlink(t.root / "elsewhere", t.dir / "linked");
  WriteFile(t.root / "elsewhere/g.png", "png");
  ASSERT_EQ(mkfifo((t.dir / "fifo").c_str(), 0644), 0);
  OutFolder folder(t.dir.string());
  const std::pair<const char*, OutFolder::Kind> kinds[] = {
      {"none", OutFolder::Kind::kNone},         {"file", OutFolder::Kind::kFile},
      {"sub", OutFolder::Kind::kFolder},        {"link", OutFolder::Kind::kLink},
      {"linked/g.png", OutFolder::Kind::kLink}, {"fifo", OutFolder::Kind::kOther},
      {"file/x", OutFolder::Kind::kOther},      {"none/x", OutFolder::Kind::kNone},
  };
  for (const auto& [name, kind] : kinds) EXPECT_EQ(folder.KindOf(name), kind) << name;

  auto file = folder.OpenRead("file");
  dos::Byte buf[16];
  EXPECT_EQ(file->Read(buf, sizeof buf), 4);
  // A link is not read through, and a FIFO is refused at once rather than waited for.
  for (const char* name : {"link", "linked/g.png", "fifo", "sub"})
    EXPECT_EQ(StopCode([&] { folder.OpenRead(name); }), 5) << name;
}

TEST(OutFolder, StopRemovesTheFileUnderWayAndLeavesTheOldOne) {
  Tree t;
  WriteFile(t.dir / "a.tex", "old");
  OutFolder folder(t.dir.string());
  const int code = StopCode([&] {
    auto file = folder.Create("a.tex");
    dos::TextWriter out(*file);
    out.Write(dos::AsBytes(std::string(1000, 'x')));
    dos::FileError(dos::Op::kWrite, file->Name(), 5, "a stop on the way");
  });
  EXPECT_EQ(code, 5);
  EXPECT_EQ(ReadFile(t.dir / "a.tex"), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(t.dir), fs::directory_iterator()), 1);
}

// The folder itself: made with its missing parents, taken through a link that the user
// names, and known whatever name leads to it.
TEST(OutFolder, MadeWithItsParentsAndKnownByAnyName) {
  Tree t;
  OutFolder deep((t.root / "a/b/c").string());
  EXPECT_TRUE(fs::is_directory(t.root / "a/b/c"));
  fs::create_directory_symlink(t.dir, t.root / "named");
  OutFolder linked((t.root / "named").string());
  EXPECT_TRUE(linked.Is(fs::canonical(t.dir).string()));
  EXPECT_TRUE(linked.IsOrHolds(fs::canonical(t.dir).string() + "/sub/x"));
  EXPECT_FALSE(linked.IsOrHolds(fs::canonical(t.root.path()).string()));
  // A sibling whose name begins with the folder's is not inside it.
  fs::create_directories(t.root / "dir2");
  EXPECT_FALSE(linked.IsOrHolds(fs::canonical(t.root / "dir2").string()));

  WriteFile(t.root / "file", "x");
  fs::create_symlink(t.root / "gone", t.root / "dangling");
  for (const char* name : {"file", "dangling", "file/sub"})
    EXPECT_NE(StopCode([&] { OutFolder((t.root / name).string()); }), -1) << name;
  EXPECT_FALSE(fs::exists(t.root / "gone"));
}

}  // namespace
