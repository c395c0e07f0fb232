// Ctrl-Break with no terminal: SIGINT ends a run with exit code 255 and no report, wherever
// the run is - converting, or waiting for a pipe or a FIFO to read, to open or to take
// output. The input stays as it was, and an output written where it stands (the standard
// output, a FIFO) holds complete blocks.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "filters.h"

namespace faults {
namespace {

// The longest that one Ctrl-Break may take to end a run, the waits of the stop included.
constexpr double kBreakBound = 3.0;

// Sends the break and waits for the end, at most kBreakBound; prints how long it took.
Result BreakAndTime(Running& run, const std::string& what) {
  auto start = std::chrono::steady_clock::now();
  run.Signal(SIGINT);
  Result r = run.Wait(kBreakBound);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                  start);
  std::printf("[ figures  ] %s: break to exit %lld ms\n", what.c_str(),
              static_cast<long long>(ms.count()));
  return r;
}

// A reader of the output FIFO that takes part of what is written and then stalls, keeping
// the FIFO open.
struct Stall {
  const char* name;
  std::size_t takes;  // bytes the reader takes before it stalls
  // The input comes from a pipe that stays open, and the break comes while the run waits
  // for more, with output still held back: the stop's flush meets the stalled reader.
  bool waits_for_input;
};

class Break : public FilterTest {
 protected:
  // Interrupts the run once it sleeps in a system call.
  Result InterruptAsleep(Running& run) {
    EXPECT_TRUE(run.WaitAsleep(filter().program)) << "the program never waited";
    run.Signal(SIGINT);
    return run.Wait(20);
  }
  void BreakWithAStalledReader(const Stall& s);
};

void ExpectBreak(const Result& r) {
  EXPECT_EQ(r.exit_code, 255) << (r.exit_code == -1 ? "it did not end" : "");
  EXPECT_EQ(Hex(r.out), "") << "a break writes no report";
}

// Into the standard output, a file that is written where it is: the complete blocks
// stay. (A named output stays as it was: see the fault suite's kept outputs.)
TEST_P(Break, WhileConverting) {
  std::string doc = Document(32 << 20);
  Put(filter().input, doc);
  Child c = Here({"-o", "-", filter().input});
  c.stdout_path = (dir / "out").string();
  Running run(c);
  // Once output is written the run is under way, with much of the input to go.
  for (int i = 0; i < 20000 && run.Written() < kOutputBuffer; ++i) usleep(500);
  run.Signal(SIGINT);
  ExpectBreak(run.Wait());
  ExpectBlocksOf(ReadFile(dir / "out"), CompleteOutput(doc), true);
  EXPECT_TRUE(ReadFile(dir / filter().input) == doc) << "the input has changed";
}

// cyrout looks over the first pages of a paper before it writes (for the language of its
// text): the pipe holds more than that, and less than it takes before a write waits.
TEST_P(Break, WhileReadingAPipe) {
  std::string doc = Document(48 * 1024);
  int p[2];
  ASSERT_EQ(pipe2(p, O_CLOEXEC), 0);
  ASSERT_EQ(write(p[1], doc.data(), doc.size()), static_cast<ssize_t>(doc.size()));
  Child c = Here({"-o", "-"});
  c.stdin_fd = p[0];
  c.stdout_path = (dir / "out").string();
  Running run(c);
  close(p[0]);
  ExpectBreak(InterruptAsleep(run));  // the pipe stays open: the read waits for more
  close(p[1]);
  ExpectBlocksOf(ReadFile(dir / "out"), CompleteOutput(doc), true);
}

TEST_P(Break, WhileOpeningAFifo) {
  mkfifo((dir / filter().input).c_str(), 0644);
  Running run(OnInput());  // nobody writes: the open waits
  ExpectBreak(InterruptAsleep(run));
  EXPECT_EQ(Listing(dir.path()).size(), 1u) << "nothing created";
}

TEST_P(Break, WhileCreatingOnAFifo) {
  std::string doc = Document();
  Put(filter().input, doc);
  mkfifo((dir / filter().output).c_str(), 0644);
  Running run(OnInput());  // nobody reads: the open for writing waits
  ExpectBreak(InterruptAsleep(run));
  EXPECT_EQ(Listing(dir.path()).size(), 2u);
  EXPECT_TRUE(ReadFile(dir / filter().input) == doc) << "the input has changed";
}

TEST_P(Break, WhileWritingToAFifo) {
  std::string doc = Document(1 << 20);
  Put(filter().input, doc);
  mkfifo((dir / filter().output).c_str(), 0644);
  int reader = open((dir / filter().output).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  Running run(OnInput());  // the reader reads nothing until the end: the pipe fills
  ExpectBreak(InterruptAsleep(run));
  std::string got;
  char buf[4096];
  for (ssize_t n; (n = read(reader, buf, sizeof buf)) > 0;)
    got.append(buf, static_cast<std::size_t>(n));
  close(reader);
  ExpectBlocksOf(got, CompleteOutput(doc), true);
  EXPECT_TRUE(ReadFile(dir / filter().input) == doc) << "the input has changed";
}

// Reads n bytes from the non-blocking descriptor fd as they come.
std::string ReadSome(int fd, std::size_t n) {
  std::string got;
  while (got.size() < n) {
    pollfd pfd{fd, POLLIN, 0};
    if (poll(&pfd, 1, 20000) <= 0) break;
    char buf[4096];
    ssize_t r = read(fd, buf, std::min(sizeof buf, n - got.size()));
    if (r <= 0) break;
    got.append(buf, static_cast<std::size_t>(r));
  }
  return got;
}

void Break::BreakWithAStalledReader(const Stall& s) {
  WorkDir here;
  std::string doc, out = filter().output;
  Child c{filter().program, {}, here.path()};
  int feed[2] = {-1, -1};
  if (s.waits_for_input) {
    // About 96 KB of output: one buffer goes out, which the FIFO takes whole, and the rest
    // is held back when the input stops coming.
    doc = Document(96 * 1024);
    doc = Document(doc.size() * 96 * 1024 / CompleteOutput(doc).size());
    out = StandardOutputName();
    ASSERT_EQ(pipe2(feed, O_CLOEXEC), 0);
    c.stdin_fd = feed[0];
  } else {
    doc = Document(1 << 20);  // much more than the FIFO and the buffer hold
    WriteFile(here / filter().input, doc);
    c.args = {filter().input};
  }
  ASSERT_EQ(mkfifo((here / out).c_str(), 0644), 0);
  int reader = open((here / out).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  Running run(c);
  std::thread feeder;
  if (feed[0] >= 0) {
    close(feed[0]);
    feeder = std::thread([&] {
      for (std::size_t done = 0; done < doc.size();) {
        ssize_t n = write(feed[1], doc.data() + done, doc.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
    });
  }
  std::string got = ReadSome(reader, s.takes);
  EXPECT_EQ(got.size(), s.takes);
  if (feeder.joinable()) feeder.join();  // all of the input is in, and the pipe stays open
  EXPECT_TRUE(run.WaitAsleep(filter().program)) << "the program never waited";
  Result r = BreakAndTime(run, std::string(filter().name) + " " + s.name);
  if (feed[1] >= 0) close(feed[1]);
  got += ReadAll(reader);  // what the writer left before it went
  close(reader);
  ExpectBreak(r);
  ExpectBlocksOf(got, CompleteOutput(doc), true);
  if (!s.waits_for_input) {
    EXPECT_TRUE(ReadFile(here / filter().input) == doc) << "the input has changed";
  }
}

// A write that the reader takes only in part, and a stop whose flush of the complete blocks
// meets a reader that never reads again: one break ends the run, and the FIFO has taken
// complete blocks of the output. A reader that takes more than a pipe's page frees room,
// so that a write goes in part before it waits.
TEST_P(Break, WithAStalledReader) {
  const Stall kStalls[] = {
      {"less than a block", 100, false},
      {"several blocks", 1000, false},
      {"more than a page", 5000, false},
      {"more than the pipe holds", 100000, false},
      {"less than a block, then waiting for input", 100, true},
      {"more than a page, then waiting for input", 5000, true},
  };
  for (const Stall& s : kStalls) {
    SCOPED_TRACE(s.name);
    BreakWithAStalledReader(s);
  }
}

// The preamble search of cyrout reads on with nothing on the screen; a break must still end
// it. The input never ends: without the break the run would not either.
TEST(BreakCyrout, WhileLookingForTheDocument) {
  WorkDir dir;
  int p[2];
  ASSERT_EQ(pipe2(p, O_CLOEXEC), 0);
  Child c{kCyrout.program, {"", "{article}"}, dir.path()};
  c.stdin_fd = p[0];
  Running run(c);
  close(p[0]);
  signal(SIGPIPE, SIG_IGN);
  std::thread writer([fd = p[1]] {
    std::string lines;
    while (lines.size() < (1 << 20)) lines += "\\usepackage{amsmath} % and no document\r\n";
    while (write(fd, lines.data(), lines.size()) > 0) {
    }
    close(fd);
  });
  while (run.Read() < (1 << 20)) usleep(1000);  // well into the search
  run.Signal(SIGINT);
  Result r = run.Wait(20);
  writer.join();
  ExpectBreak(r);
  EXPECT_TRUE(Listing(dir.path()).empty()) << "the output comes after the search";
}

INSTANTIATE_TEST_SUITE_P(Filters, Break, testing::Values(kCyrout, kCyrin),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace faults
