// Both filters as built, under every fault that a disk, a file system or the caller can
// inflict: each case checks the exit code, the exact report on standard output, what the
// output holds (what it held before, for an output by name; only complete 128-byte blocks
// of the right text, for the standard output) and that the input is byte for byte what it
// was.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <thread>

#include "filters.h"

namespace faults {
namespace {

class Fault : public FilterTest {
 protected:
  void ReadErrorOnStandardInput(bool mid_line);
};

// ---- The input cannot be opened: the report, and nothing created.

TEST_P(Fault, MissingInput) {
  ExpectStop(Execute(OnInput()), 2, kOpen);
  EXPECT_TRUE(Listing(dir.path()).empty());
}

TEST_P(Fault, MissingDirectory) {
  ExpectStop(Execute(Here({"nodir/" + filter().input})), 3, kOpen);
  EXPECT_TRUE(Listing(dir.path()).empty());
}

TEST_P(Fault, FileWhereADirectoryIsWanted) {
  Put("plain", "text\r\n");
  ExpectStop(Execute(Here({"plain/" + filter().input})), 3, kOpen);
  EXPECT_EQ(Listing(dir.path()).size(), 1u);
  EXPECT_EQ(ReadFile(dir / "plain"), "text\r\n");
}

TEST_P(Fault, UnreadableInput) {
  if (!ModesBind()) GTEST_SKIP() << "root here cannot become nobody, and root reads every file";
  std::string doc = Document();
  Put(filter().input, doc, 0000);
  auto before = Listing(dir.path());
  Child c = OnInput();
  c.as_nobody = true;
  ExpectStop(Execute(c), 5, kOpen);
  EXPECT_EQ(Listing(dir.path()), before);
  chmod((dir / filter().input).c_str(), 0644);
  EXPECT_EQ(ReadFile(dir / filter().input), doc);
}

TEST_P(Fault, InputIsADirectory) {
  fs::create_directory(dir / filter().input);
  ExpectStop(Execute(OnInput()), 5, kOpen);
  EXPECT_EQ(Listing(dir.path()).size(), 1u);
  EXPECT_TRUE(fs::is_empty(dir / filter().input));
}

TEST_P(Fault, StandardInputIsADirectory) {
  fs::create_directory(dir / "d");
  int fd = open((dir / "d").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  Child c = Here({});
  c.stdin_fd = fd;
  ExpectStop(Execute(c), 5, kOpen);
  close(fd);
  EXPECT_EQ(Listing(dir.path()).size(), 1u) << "nothing but d";
}

// Not in the sanitized build: the sanitizers' run time checks memory through a pipe of its
// own, and with no descriptor left it fails before the program does. The release build runs
// it, so it is left out there rather than skipped, which under CI would be a failure.
#ifndef CYR_SANITIZED
TEST_P(Fault, TooManyOpenFiles) {
  std::string doc = Document();
  Put(filter().input, doc);
  Child c = OnInput();
  c.nofile = 3;  // standard input, output and error: the input is one too many
  ExpectStop(Execute(c), 4, kOpen);
  c.nofile = 4;  // the input fits, the output does not
  ExpectStop(Execute(c), 4, kCreate);
  EXPECT_EQ(Listing(dir.path()).size(), 1u) << "nothing created";
  EXPECT_EQ(ReadFile(dir / filter().input), doc);
}
#endif

// ---- The output cannot be created: the report, the input open and untouched.

TEST_P(Fault, OutputIsADirectory) {
  std::string doc = Document();
  Put(filter().input, doc);
  fs::create_directory(dir / filter().output);
  ExpectStop(Execute(OnInput()), 5, kCreate);
  EXPECT_TRUE(fs::is_empty(dir / filter().output));
  EXPECT_EQ(ReadFile(dir / filter().input), doc);
}

TEST_P(Fault, ReadOnlyDirectory) {
  if (!ModesBind()) GTEST_SKIP() << "root here cannot become nobody, and root writes anywhere";
  std::string doc = Document();
  Put(filter().input, doc);
  chmod(dir.path().c_str(), 0555);
  auto before = Listing(dir.path());
  Child c = OnInput();
  c.as_nobody = true;
  ExpectStop(Execute(c), 5, kCreate);
  EXPECT_EQ(Listing(dir.path()), before);
  EXPECT_EQ(ReadFile(dir / filter().input), doc);
}

TEST_P(Fault, ReadOnlyOutputFileIsKept) {
  if (!ModesBind()) GTEST_SKIP() << "root here cannot become nobody, and root writes anywhere";
  std::string doc = Document();
  Put(filter().input, doc);
  Put(filter().output, "the last run's output\r\n", 0444);
  chmod(dir.path().c_str(), 0777);
  Child c = OnInput();
  c.as_nobody = true;
  ExpectStop(Execute(c), 5, kCreate);
  EXPECT_EQ(ReadFile(dir / filter().output), "the last run's output\r\n");
  EXPECT_EQ(ReadFile(dir / filter().input), doc);
}

// ---- The disk fills up: the report, and complete blocks of the right text.

TEST_P(Fault, OutputIsALinkToAFullDevice) {
  std::string doc = Document();
  Put(filter().input, doc);
  fs::create_symlink("/dev/full", dir / filter().output);
  ExpectStop(Execute(OnInput()), 101, kWrite);
  EXPECT_EQ(fs::read_symlink(dir / filter().output), "/dev/full");
  EXPECT_EQ(ReadFile(dir / filter().input), doc);
}

// A file-size limit that ends inside a block: the block it cuts is not left half written.
// Only an output written where it stands can be cut: here one in a folder that takes no new
// file beside it. (Elsewhere an output stays as it was: see KeptOutput.)
TEST_P(Fault, FileSizeLimit) {
  if (!ModesBind()) GTEST_SKIP() << "root here cannot become nobody, and root writes anywhere";
  std::string doc = Document();
  Put(filter().input, doc);
  Put(filter().output, "the last run's output\r\n", 0666);
  chmod(dir.path().c_str(), 0555);
  Child c = OnInput();
  c.as_nobody = true;
  c.fsize = 1000;
  ExpectStop(Execute(c), 101, kWrite);
  chmod(dir.path().c_str(), 0755);
  std::string got = ReadFile(dir / filter().output);
  EXPECT_EQ(got.size(), 1000 / kBlock * kBlock);
  ExpectBlocksOf(got, CompleteOutput(doc), true);
  EXPECT_EQ(ReadFile(dir / filter().input), doc);
}

// The input outside, the output on a file system of its own. The work happens in a child
// with its own mount namespace; it leaves the results beside the mount for the checks.
int RunOnSmallFileSystem(const Filter& f, const fs::path& dir, const std::string& size,
                         bool read_only) {
  std::string why;
  if (!MountSmall(dir / "fs", size, why)) {
    WriteFile(dir / "why", why);
    return 77;
  }
  // cyrin makes its output beside its input: there the input is a link to the real one.
  fs::create_symlink("../" + f.input, dir / "fs" / f.input);
  if (!read_only) WriteFile(dir / "fs" / f.output, "the last run's output\r\n");
  if (read_only && mount(nullptr, (dir / "fs").c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr)) {
    WriteFile(dir / "why", "mount -o remount,ro: " + std::string(std::strerror(errno)));
    return 77;
  }
  bool here = f.output == "output.tex";  // cyrout writes into its working directory
  Child c{f.program, {here ? "../" + f.input : "fs/" + f.input}, here ? dir / "fs" : dir};
  Result r = Execute(c);
  WriteFile(dir / "stdout", r.out);
  auto listing = Listing(dir / "fs");
  WriteFile(dir / "listing", std::to_string(listing.size()));
  if (fs::exists(dir / "fs" / f.output)) WriteFile(dir / "output", ReadFile(dir / "fs" / f.output));
  return r.exit_code;
}

TEST_P(Fault, SmallFileSystemFills) {
  std::string doc = Document(64 * 1024);
  Put(filter().input, doc);
  std::string why;
  int code =
      InOwnMounts([&] { return RunOnSmallFileSystem(filter(), dir.path(), "16k", false); }, why);
  if (code == 77)
    GTEST_SKIP() << "no file system of our own here: " << why << ReadFile(dir / "why");
  Result r{code, ReadFile(dir / "stdout")};
  ExpectStop(r, 101, kWrite);
  // The new output goes, and with it the room it took; the old one stays.
  EXPECT_EQ(ReadFile(dir / "output"), "the last run's output\r\n");
  EXPECT_EQ(ReadFile(dir / "listing"), "2") << "the input's link and the old output";
  EXPECT_EQ(ReadFile(dir / filter().input), doc);
}

TEST_P(Fault, ReadOnlyFileSystem) {
  std::string doc = Document();
  Put(filter().input, doc);
  std::string why;
  int code =
      InOwnMounts([&] { return RunOnSmallFileSystem(filter(), dir.path(), "16k", true); }, why);
  if (code == 77)
    GTEST_SKIP() << "no file system of our own here: " << why << ReadFile(dir / "why");
  ExpectStop({code, ReadFile(dir / "stdout")}, 5, kCreate);
  EXPECT_EQ(ReadFile(dir / "listing"), "1") << "nothing but the link to the input";
  EXPECT_EQ(ReadFile(dir / filter().input), doc);
}

// The reader of the output goes away early: a write failure like any other.
TEST_P(Fault, OutputPipeClosedEarly) {
  std::string doc = Document(256 * 1024);
  Put(filter().input, doc);
  mkfifo((dir / filter().output).c_str(), 0644);
  int reader = open((dir / filter().output).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  Running run(OnInput());
  std::string got;
  while (got.size() < 1000) {
    pollfd pfd{reader, POLLIN, 0};
    if (poll(&pfd, 1, 20000) <= 0) break;
    char buf[1000];
    ssize_t n = read(reader, buf, 1000 - got.size());
    if (n <= 0) break;
    got.append(buf, static_cast<std::size_t>(n));
  }
  close(reader);
  ExpectStop(run.Wait(), 101, kWrite);
  EXPECT_EQ(got.size(), 1000u);
  EXPECT_TRUE(CompleteOutput(doc).starts_with(got));
  EXPECT_EQ(ReadFile(dir / filter().input), doc);
}

// ---- Read errors. /proc/PID/mem of a region with a hole behind it reads as a file that
// fails with EIO where the hole begins: a read error after the output is under way.

class RegionBeforeAHole {
 public:
  explicit RegionBeforeAHole(const std::string& bytes) {
    std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    size_ = (bytes.size() + page - 1) / page * page;
    // One page more, then unmapped: the hole.
    map_ = static_cast<char*>(
        mmap(nullptr, size_ + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    munmap(map_ + size_, page);
    start_ = map_ + size_ - bytes.size();
    std::memcpy(start_, bytes.data(), bytes.size());
  }
  ~RegionBeforeAHole() { munmap(map_, size_); }
  // A descriptor that reads the bytes and then fails.
  int Open() const {
    int fd = open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
    lseek(fd, reinterpret_cast<off_t>(start_), SEEK_SET);
    return fd;
  }

 private:
  char* map_;
  char* start_;
  std::size_t size_;
};

// The bytes as standard input, ending inside a line or at a line end. cyrout looks over
// the first pages of a paper before it writes (for the language of its text): the input
// goes on well past them, so that the output is under way when the read fails.
void Fault::ReadErrorOnStandardInput(bool mid_line) {
  std::string doc = Document(64 * 1024);
  if (mid_line) doc += "and the line goes on";
  RegionBeforeAHole region(doc);
  int fd = region.Open();
  Child c = Here({});
  c.stdin_fd = fd;
  Result r = Execute(c);
  close(fd);
  ExpectStop(r, 161, mid_line ? kRead : kEndTest);  // read fault
  EXPECT_TRUE(Listing(dir.path()).empty()) << "the look stopped before the output was made";
}

TEST_P(Fault, ReadErrorInsideALine) {
  ReadErrorOnStandardInput(true);
}

TEST_P(Fault, ReadErrorAtALineEnd) {
  ReadErrorOnStandardInput(false);
}

// Named, the same file fails at its first read, before the output is made.
TEST_P(Fault, ReadErrorAtTheFirstRead) {
  std::string name = "mem" + fs::path(filter().input).extension().string();
  fs::create_symlink("/proc/self/mem", dir / name);
  // cyrout reads for the preamble of its style first, cyrin asks for the end of the input.
  const bool cyrout = filter().output == "output.tex";
  ExpectStop(Execute(Here(cyrout ? std::vector<std::string>{name, "{article}"}
                                 : std::vector<std::string>{name})),
             161, cyrout ? kRead : kEndTest);
  EXPECT_FALSE(fs::exists(dir / OutputOf(name)));
}

// With standard output closed the next file opened would take its descriptor: the report
// must not end up in the output.
TEST_P(Fault, ReportWithStandardOutputClosed) {
  std::string name = "mem" + fs::path(filter().input).extension().string();
  fs::create_symlink("/proc/self/mem", dir / name);
  Child c = Here({name});
  c.close_stdin = c.close_stdout = true;
  EXPECT_EQ(Execute(c).exit_code, 161);
  EXPECT_EQ(Hex(ReadFile(dir / OutputOf(name))), "");
}

// ---- Standard input as the input (no parameter 1).

TEST_P(Fault, StandardInputFromAPipe) {
  std::string doc = Document(300 * 1024);  // more than a pipe holds
  int p[2];
  ASSERT_EQ(pipe2(p, O_CLOEXEC), 0);
  Child c = Here({});
  c.stdin_fd = p[0];
  Running run(c);
  close(p[0]);
  std::thread writer([&] {
    for (std::size_t done = 0; done < doc.size();) {
      ssize_t n = write(p[1], doc.data() + done, doc.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    close(p[1]);
  });
  Result r = run.Wait();
  writer.join();
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(ReadFile(dir / StandardOutputName()) == CompleteOutput(doc));
}

TEST_P(Fault, StandardInputFromDevNull) {
  Result r = Execute(Here({}));
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(Hex(ReadFile(dir / StandardOutputName())), Hex(CompleteOutput("")));
}

// ---- An output that exists already: a run that stops, wherever it stops, leaves it as it
// was, and nothing of its own beside it. The new output is made once the look over the
// input has read it far enough, and takes the old one's place at the end of a complete run.

enum class Stopper {
  kNone,          // the run ends by itself
  kBreakInLook,   // Ctrl-Break while the look waits for more of a pipe
  kBreakWriting,  // Ctrl-Break once the output is being written
};

struct Kept {
  const char* name;
  std::vector<std::string> args;  // "IN" stands for the input, given as a file
  enum { kFile, kPipe, kPipeLeftOpen, kFaultAfterText } input;
  Stopper stopper;
  int exit_code;
  std::vector<std::string> env = {};
  long fsize = -1;
};

void PrintTo(const Kept& k, std::ostream* os) {
  *os << k.name;
}

class KeptOutput : public testing::TestWithParam<std::tuple<Filter, Kept>> {};

TEST_P(KeptOutput, StaysAsItWas) {
  const auto& [f, k] = GetParam();
  WorkDir dir;
  std::string doc;
  // Large enough that the output is under way before a break, and before the fault.
  const std::size_t size = k.stopper == Stopper::kBreakWriting ? 32u << 20
                           : k.input == Kept::kFaultAfterText  ? 256u << 10
                                                               : 24u << 10;
  while (doc.size() < size) doc += f.sample;
  const std::string old = "the last run's output\r\n";
  WriteFile(dir / "keep.out", old);
  Child c{f.program, {}, dir.path()};
  for (const std::string& a : k.args) c.args.push_back(a == "IN" ? f.input : a);
  c.env = k.env;
  c.fsize = k.fsize;
  if (k.input == Kept::kFile) WriteFile(dir / f.input, doc);
  int p[2] = {-1, -1};
  std::optional<RegionBeforeAHole> region;
  if (k.input == Kept::kPipe || k.input == Kept::kPipeLeftOpen) {
    ASSERT_EQ(pipe2(p, O_CLOEXEC), 0);
    c.stdin_fd = p[0];
  } else if (k.input == Kept::kFaultAfterText) {
    region.emplace(doc);
    c.stdin_fd = region->Open();
  }
  Running run(c);
  if (c.stdin_fd >= 0) close(c.stdin_fd);
  std::thread writer;
  if (p[1] >= 0) {
    writer = std::thread([&, fd = p[1]] {
      for (std::size_t done = 0; done < doc.size();) {
        ssize_t n = write(fd, doc.data() + done, doc.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
      if (k.input == Kept::kPipe) close(fd);
    });
  }
  if (k.stopper == Stopper::kBreakInLook) {
    if (writer.joinable()) writer.join();
    EXPECT_TRUE(run.WaitAsleep(f.program)) << "the program never waited";
    run.Signal(SIGINT);
  } else if (k.stopper == Stopper::kBreakWriting) {
    for (int i = 0; i < 20000 && run.Written() < kOutputBuffer; ++i) usleep(500);
    run.Signal(SIGINT);
  }
  Result r = run.Wait(20);
  if (writer.joinable()) writer.join();
  if (k.input == Kept::kPipeLeftOpen) close(p[1]);
  EXPECT_EQ(r.exit_code, k.exit_code);
  auto listing = Listing(dir.path());
  listing.erase(f.input);
  EXPECT_EQ(listing.size(), 1u) << "keep.out and nothing else";
  if (k.exit_code == 0) {
    WorkDir clean;
    WriteFile(clean / f.input, doc);
    EXPECT_EQ(Execute({f.program, {"-o", "keep.out", f.input}, clean.path()}).exit_code, 0);
    EXPECT_TRUE(ReadFile(dir / "keep.out") == ReadFile(clean / "keep.out")) << "a complete run";
  } else {
    EXPECT_EQ(ReadFile(dir / "keep.out"), old);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeptOutput,
    testing::Combine(
        testing::Values(kCyrout, kCyrin),
        testing::Values(
            // The look fails or is broken off before the output is made.
            Kept{"ReadFaultInTheLook",
                 {"-q", "-o", "keep.out"},
                 Kept::kFaultAfterText,
                 Stopper::kNone,
                 161},
            Kept{"NamedFileFaultsAtOnce",
                 {"-q", "-o", "keep.out", "/proc/self/mem"},
                 Kept::kFile,
                 Stopper::kNone,
                 161},
            Kept{"BreakWhileTheLookWaits",
                 {"-q", "-o", "keep.out"},
                 Kept::kPipeLeftOpen,
                 Stopper::kBreakInLook,
                 255},
            // A pipe is held in memory: no temporary folder is needed.
            Kept{"NoTemporaryFolder",
                 {"-q", "-o", "keep.out"},
                 Kept::kPipe,
                 Stopper::kNone,
                 0,
                 {"TMPDIR=/nonexistent"}},
            // The run stops after the output is under way.
            Kept{"ReadFaultWhileConverting",
                 {"-q", "--from-8bit", "-o", "keep.out"},
                 Kept::kFaultAfterText,
                 Stopper::kNone,
                 161},
            Kept{"DiskFullWhileConverting",
                 {"-q", "-o", "keep.out", "IN"},
                 Kept::kFile,
                 Stopper::kNone,
                 101,
                 {},
                 1000},
            Kept{"BreakWhileConverting",
                 {"-q", "-o", "keep.out", "IN"},
                 Kept::kFile,
                 Stopper::kBreakWriting,
                 255},
            // A complete run replaces it.
            Kept{"CompleteRun", {"-q", "IN", "-o", "keep.out"}, Kept::kFile, Stopper::kNone, 0})),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
    });

INSTANTIATE_TEST_SUITE_P(Filters, Fault, testing::Values(kCyrout, kCyrin),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The self-overwrite guards: an output that would be the input itself is refused
// before it is created, whatever the spelling, the link or the descriptor.

struct Guarded {
  const char* name;
  std::vector<std::string> args;  // "@" stands for the directory of the run
  // The tree: "name" is the input, "name -> target" a link, "name => other" a hard link,
  // "dir/" a directory.
  std::vector<std::string> tree;
  std::string input;            // the file that must stay as it was
  std::string stdin_name = "";  // a file of the tree as standard input
};

void PrintTo(const Guarded& g, std::ostream* os) {
  *os << g.name;
}

void BuildTree(const fs::path& dir, const std::vector<std::string>& tree, const std::string& doc) {
  for (const std::string& entry : tree) {
    std::size_t arrow = entry.find(" -> "), hard = entry.find(" => ");
    if (entry.ends_with("/")) {
      fs::create_directories(dir / entry);
    } else if (arrow != std::string::npos) {
      fs::create_symlink(entry.substr(arrow + 4), dir / entry.substr(0, arrow));
    } else if (hard != std::string::npos) {
      fs::create_hard_link(dir / entry.substr(hard + 4), dir / entry.substr(0, hard));
    } else {
      WriteFile(dir / entry, doc);
    }
  }
}

void ExpectGuarded(const std::string& program, const std::string& sample, const Guarded& g) {
  WorkDir dir;
  BuildTree(dir.path(), g.tree, sample);
  auto before = Listing(dir.path());
  std::vector<std::string> args;
  for (const std::string& a : g.args)
    args.push_back(a.starts_with("@") ? dir.path().string() + a.substr(1) : a);
  Child c{program, args, dir.path()};
  if (!g.stdin_name.empty()) c.stdin_path = (dir / g.stdin_name).string();
  ExpectStop(Execute(c), 5, kCreate);
  EXPECT_EQ(Listing(dir.path()), before);
  EXPECT_TRUE(ReadFile(dir / g.input) == sample) << "the input has changed";
}

class CyroutGuard : public testing::TestWithParam<Guarded> {};
TEST_P(CyroutGuard, RefusesToCreateItsInput) {
  ExpectGuarded(kCyrout.program, kCyrout.sample, GetParam());
}
INSTANTIATE_TEST_SUITE_P(
    Cases, CyroutGuard,
    testing::Values(
        Guarded{"Plain", {"output.tex"}, {"output.tex"}, "output.tex"},
        Guarded{"DotSlash", {"./output.tex"}, {"output.tex"}, "output.tex"},
        Guarded{"FullPath", {"@/output.tex"}, {"output.tex"}, "output.tex"},
        Guarded{
            "ThroughAnotherDirectory", {"sub/../output.tex"}, {"sub/", "output.tex"}, "output.tex"},
        Guarded{"InputIsALink", {"in.tex"}, {"output.tex", "in.tex -> output.tex"}, "output.tex"},
        Guarded{
            "InputIsAHardLink", {"in.tex"}, {"output.tex", "in.tex => output.tex"}, "output.tex"},
        Guarded{
            "OutputIsALinkToTheInput", {"in.tex"}, {"in.tex", "output.tex -> in.tex"}, "in.tex"},
        Guarded{"StandardInput", {}, {"output.tex"}, "output.tex", "output.tex"}),
    [](const auto& info) { return std::string(info.param.name); });

class CyrinGuard : public testing::TestWithParam<Guarded> {};
TEST_P(CyrinGuard, RefusesToCreateItsInput) {
  ExpectGuarded(kCyrin.program, kCyrin.sample, GetParam());
}
INSTANTIATE_TEST_SUITE_P(
    Cases, CyrinGuard,
    testing::Values(
        Guarded{"EightCharactersEndingInSw", {"abcdefsw.txt"}, {"abcdefsw.txt"}, "abcdefsw.txt"},
        Guarded{
            "InADirectory", {"sub/abcdefsw.txt"}, {"sub/", "sub/abcdefsw.txt"}, "sub/abcdefsw.txt"},
        Guarded{"FullPath", {"@/abcdefsw.txt"}, {"abcdefsw.txt"}, "abcdefsw.txt"},
        Guarded{"OutputIsAHardLink",
                {"abcdefgh.txt"},
                {"abcdefgh.txt", "abcdefsw.txt => abcdefgh.txt"},
                "abcdefgh.txt"},
        Guarded{"OutputIsALinkToTheInput", {"in.txt"}, {"in.txt", "insw.txt -> in.txt"}, "in.txt"},
        Guarded{"StandardInput", {}, {"sw"}, "sw", "sw"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace faults
