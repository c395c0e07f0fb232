// Ctrl-Break while the terminal's output is stopped (Ctrl-S): the run is blocked writing its
// line count to the screen. Whether the break is typed at the terminal or sent from
// elsewhere, the run ends with exit code 255 at once, the output holds the complete blocks
// of what was converted, and the terminal gets its settings back. The terminal is a
// pseudo-terminal in packet mode, which tells when the output stops and starts again.
#include <gtest/gtest.h>
#include <termios.h>

#include <chrono>
#include <thread>

#include "filters.h"

namespace faults {
namespace {

constexpr double kBreakBound = 3.0;  // seconds from the break to the end of the run
constexpr char kStop = 0x13, kStart = 0x11, kInterrupt = 0x03;

// The master side of a pseudo-terminal of 80 x 25: what a user types and what the screen
// gets, with the packets that say when output stops and starts.
class Terminal {
 public:
  Terminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
    winsize ws{25, 80, 0, 0};
    ioctl(master_, TIOCSWINSZ, &ws);
    int on = 1;
    ioctl(master_, TIOCPKT, &on);
  }
  ~Terminal() {
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
  }
  bool ok() const { return master_ >= 0 && slave_ >= 0; }
  int slave() const { return slave_; }

  void Type(char key) const { ASSERT_EQ(write(master_, &key, 1), 1); }
  // Reads until the screen has shown want (a text), or output has stopped (want empty),
  // for 10 s at most.
  bool ReadUntil(const std::string& want) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (want.empty() ? !stopped_ : shown.find(want) == std::string::npos) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          end - std::chrono::steady_clock::now());
      pollfd pfd{master_, POLLIN, 0};
      if (left.count() <= 0 || poll(&pfd, 1, static_cast<int>(left.count())) <= 0) return false;
      char buf[4096];
      ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) return false;
      if (buf[0] == TIOCPKT_DATA) {
        shown.append(buf + 1, static_cast<std::size_t>(n - 1));
      } else {
        if (buf[0] & TIOCPKT_STOP) stopped_ = true;
        if (buf[0] & TIOCPKT_START) stopped_ = false;
      }
    }
    return true;
  }
  // The settings of the terminal, as the run sees them.
  termios Settings() const {
    termios t{};
    tcgetattr(slave_, &t);
    return t;
  }

  std::string shown;  // everything the screen got

 private:
  int master_ = -1, slave_ = -1;
  bool stopped_ = false;
};

// The bytes that wait in a pipe, seen from its writing end.
int Unread(int fd) {
  int n = 0;
  ioctl(fd, FIONREAD, &n);
  return n;
}

struct Stopped {
  const char* name;
  bool typed;  // Ctrl-C typed at the stopped terminal, or SIGINT sent from elsewhere
  // The input ends once the terminal is stopped: the run completes its output and waits
  // to draw its last screen, or else one more line comes and it waits to draw the count.
  bool at_the_end;
};

void PrintTo(const Stopped& s, std::ostream* os) {
  *os << s.name;
}

class StoppedTerminal : public testing::TestWithParam<std::tuple<Filter, Stopped>> {};

TEST_P(StoppedTerminal, BreakEndsTheRun) {
  const auto& [f, how] = GetParam();
  Terminal tty;
  ASSERT_TRUE(tty.ok()) << "no pseudo-terminal here";
  const termios before = tty.Settings();
  WorkDir dir;
  // The input comes from a pipe that stays open, the output goes to a file as the standard
  // output (a named one would stay as it was after a stop), and the screen is the terminal.
  std::string doc;
  while (doc.size() < 24 * 1024) doc += f.sample;
  const std::string last = "one line more, read while the screen is stopped\r\n";
  int feed[2];
  ASSERT_EQ(pipe2(feed, O_CLOEXEC), 0);
  Child c{f.program, {"-o", "-"}, dir.path()};
  c.stdin_fd = feed[0];
  c.stdout_path = (dir / "out").string();
  c.tty = tty.slave();
  Running run(c);
  close(feed[0]);
  ASSERT_EQ(write(feed[1], doc.data(), doc.size()), static_cast<ssize_t>(doc.size()));
  ASSERT_TRUE(tty.ReadUntil(f.output == "output.tex" ? "->  -" : "-> -")) << tty.shown;
  // Once all of it is read and the run waits for more, the screen is stopped. The next
  // line, or the end of the input, makes the run draw, which the stopped screen does not
  // take.
  for (int i = 0; i < 2000 && Unread(feed[1]) > 0; ++i) usleep(5000);
  ASSERT_TRUE(run.WaitAsleep(f.program));
  tty.Type(kStop);
  ASSERT_TRUE(tty.ReadUntil("")) << "the output did not stop";
  if (how.at_the_end) {
    close(feed[1]);
    feed[1] = -1;
  } else {
    ASSERT_EQ(write(feed[1], last.data(), last.size()), static_cast<ssize_t>(last.size()));
    for (int i = 0; i < 2000 && Unread(feed[1]) > 0; ++i) usleep(5000);
  }
  ASSERT_TRUE(run.WaitAsleep(f.program)) << "the run never waited for the screen";

  std::size_t shown_before = tty.shown.size();
  auto start = std::chrono::steady_clock::now();
  if (how.typed) {
    tty.Type(kInterrupt);  // the terminal sends the signal and starts its output again
  } else {
    run.Signal(SIGINT);
  }
  Result r = run.Wait(kBreakBound);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                  start);
  std::printf("[ figures  ] %s, %s: break to exit %lld ms\n", f.name, how.name,
              static_cast<long long>(ms.count()));
  if (feed[1] >= 0) close(feed[1]);
  EXPECT_EQ(r.exit_code, 255) << (r.exit_code == -1 ? "it did not end" : "");
  EXPECT_EQ(Hex(r.out), "") << "a break writes no report";
  if (how.typed) {
    // The screen can be written again: it shows "^C" and a new line (which the terminal
    // writes as CR CR LF), once, and the run's last words, the colours reset.
    EXPECT_TRUE(tty.ReadUntil("\x1b[0m")) << Hex(tty.shown.substr(shown_before));
    std::string after = tty.shown.substr(shown_before);
    EXPECT_NE(after.find("^C\r\r\n"), std::string::npos) << Hex(after);
    EXPECT_EQ(after.find("^C"), after.rfind("^C")) << Hex(after);
  } else {
    tty.Type(kStart);
  }
  termios now = tty.Settings();
  EXPECT_EQ(now.c_lflag & ECHOCTL, before.c_lflag & ECHOCTL) << "the terminal's settings";

  std::string complete, input = how.at_the_end ? doc : doc + last;
  {
    WorkDir clean;
    WriteFile(clean / f.input, input);
    EXPECT_EQ(Execute({f.program, {f.input}, clean.path()}).exit_code, 0);
    complete = ReadFile(clean / f.output);
  }
  std::string got = ReadFile(dir / "out");
  if (how.at_the_end) {
    EXPECT_TRUE(got == complete) << "the output was complete before the screen's last drawing";
  } else {
    ExpectBlocksOf(got, complete, true);
    // Everything read was converted; only the line held back and the last block's tail
    // are missing.
    EXPECT_GE(got.size() + 512, complete.size());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Filters, StoppedTerminal,
    testing::Combine(testing::Values(kCyrout, kCyrin),
                     testing::Values(Stopped{"SignalFromElsewhere", false, false},
                                     Stopped{"CtrlCTyped", true, false},
                                     Stopped{"SignalFromElsewhereAtTheEnd", false, true},
                                     Stopped{"CtrlCTypedAtTheEnd", true, true})),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
    });

}  // namespace
}  // namespace faults
