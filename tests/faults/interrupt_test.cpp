// Ctrl-Break with no terminal: SIGINT ends a run with exit code 255 and no report, wherever
// the run is - converting, or waiting for a pipe or a FIFO to read, to open or to take
// output. The input stays as it was and the output holds complete blocks.
#include <gtest/gtest.h>

#include <thread>

#include "filters.h"

namespace faults {
namespace {

class Break : public FilterTest {
 protected:
  // Interrupts the run once it sleeps in a system call.
  Result InterruptAsleep(Running& run) {
    EXPECT_TRUE(run.WaitAsleep(filter().program)) << "the program never waited";
    run.Signal(SIGINT);
    return run.Wait(20);
  }
};

void ExpectBreak(const Result& r) {
  EXPECT_EQ(r.exit_code, 255) << (r.exit_code == -1 ? "it did not end" : "");
  EXPECT_EQ(Hex(r.out), "") << "a break writes no report";
}

TEST_P(Break, WhileConverting) {
  std::string doc = Document(32 << 20);
  Put(filter().input, doc);
  Running run(OnInput());
  // Once output reaches the disk the run is under way, with much of the input to go.
  for (int i = 0; i < 20000 &&
                  !(fs::exists(dir / filter().output) && fs::file_size(dir / filter().output) > 0);
       ++i) {
    usleep(500);
  }
  run.Signal(SIGINT);
  ExpectBreak(run.Wait());
  ExpectBlocksOf(ReadFile(dir / filter().output), CompleteOutput(doc), true);
  EXPECT_TRUE(ReadFile(dir / filter().input) == doc) << "the input has changed";
}

TEST_P(Break, WhileReadingAPipe) {
  std::string doc = Document(4000);
  int p[2];
  ASSERT_EQ(pipe2(p, O_CLOEXEC), 0);
  ASSERT_EQ(write(p[1], doc.data(), doc.size()), static_cast<ssize_t>(doc.size()));
  Child c = Here({});
  c.stdin_fd = p[0];
  Running run(c);
  close(p[0]);
  ExpectBreak(InterruptAsleep(run));  // the pipe stays open: the read waits for more
  close(p[1]);
  std::string out = filter().output == "output.tex" ? "output.tex" : "sw";
  ExpectBlocksOf(ReadFile(dir / out), CompleteOutput(doc), true);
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

// The preamble search of cyrout reads on with nothing on the screen; a break must still end
// it. The input never ends: without the break the run would not either.
TEST(BreakCyrout, WhileLookingForTheDocument) {
  WorkDir dir;
  int p[2];
  ASSERT_EQ(pipe2(p, O_CLOEXEC), 0);
  Child c{kCyrout.program, {}, dir.path()};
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
  while (!fs::exists(dir / "output.tex")) usleep(1000);
  usleep(100000);  // well into the search
  run.Signal(SIGINT);
  Result r = run.Wait(20);
  writer.join();
  ExpectBreak(r);
  EXPECT_EQ(ReadFile(dir / "output.tex"), "") << "the preamble lines come after the search";
}

INSTANTIATE_TEST_SUITE_P(Filters, Break, testing::Values(kCyrout, kCyrin),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace faults
