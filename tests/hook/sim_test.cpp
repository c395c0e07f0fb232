// cyrkey-sim as a user runs it: scripts with their expected output, byte for byte, and the
// lines and command lines it refuses, with nothing run after a bad line.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "test_util.h"

namespace {

using testing_util::ReadFile;
using testing_util::TempDir;

struct SimRun {
  std::string out, err;
  int exit_code = -1;
};

// Runs cyrkey-sim with the arguments (already quoted for the shell) and the text on its
// standard input.
SimRun Sim(const std::string& args, const std::string& input = "") {
  TempDir dir;
  std::string in = dir / "in", out = dir / "out", err = dir / "err";
  testing_util::WriteFile(in, input);
  std::string command =
      "'" CYRKEY_SIM "' " + args + " <'" + in + "' >'" + out + "' 2>'" + err + "'";
  int status = std::system(command.c_str());
  return {ReadFile(out), ReadFile(err), WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

constexpr char kStart[] =
    "start: load cyrkey\n"
    "   UnlockSegment(0xFFFF)\n"
    "   cyrkey loaded, instance 0x0018\n";

// Whole scripts and their expected output: the session of examples/ and two that walk the
// lifecycle and the kinds of messages.
TEST(Sim, GoldenScripts) {
  const struct {
    std::string script, expected;
  } kCases[] = {
      {EXAMPLES_DIR "/cyrkey-session.txt", GOLDEN_DIR "/cyrkey-session.out"},
      {GOLDEN_DIR "/lifecycle.txt", GOLDEN_DIR "/lifecycle.out"},
      {GOLDEN_DIR "/keys.txt", GOLDEN_DIR "/keys.out"},
  };
  for (const auto& c : kCases) {
    SimRun run = Sim("-l '" CYRKEY_LIBRARY "' '" + c.script + "'");
    EXPECT_EQ(run.exit_code, 0) << c.script;
    EXPECT_EQ(run.err, "") << c.script;
    EXPECT_EQ(run.out, ReadFile(c.expected)) << c.script;
  }
}

// Without -l the library is found beside the program; the script may come on standard
// input, also named "-".
TEST(Sim, DefaultLibraryAndStandardInput) {
  const std::string expected = std::string(kStart) +
                               "1: char 0xF7\n"
                               "   writer receives WM_CHAR wParam=0x00F7 lParam=0x00000000\n";
  for (const char* args : {"", "-"}) {
    SimRun run = Sim(args, "char 0xF7\n");
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, expected);
  }
}

// A bad line: its number and the reason on standard error, exit code 2, and the lines
// before it run but none after.
TEST(Sim, BadLines) {
  const struct {
    const char* line;
    const char* message;
    bool tried = false;  // read, but it cannot run now: echoed before the message
  } kCases[] = {
      {"dwn lshift", "unknown event \"dwn\""},
      {"down", "down needs a key"},
      {"down shift", "unknown key \"shift\" (a key name or a scan code 0 to 255)"},
      {"down 256", "unknown key \"256\" (a key name or a scan code 0 to 255)"},
      {"down a left", "unexpected \"left\" (ext, alt or a repeat count xN)"},
      {"up rshift x2", "a repeat count goes with down only"},
      {"down rshift x0", "bad repeat count \"x0\" (x1 to x1000)"},
      {"down rshift x1001", "bad repeat count \"x1001\" (x1 to x1000)"},
      {"char", "char needs a number"},
      {"char 0xZZ", "bad number \"0xZZ\""},
      {"char 0x", "bad number \"0x\""},
      {"char -1", "bad number \"-1\""},
      {"char 0x10000", "\"0x10000\" is out of range (0 to 65535)"},
      {"char 99999999999999999999", "\"99999999999999999999\" is out of range (0 to 65535)"},
      {"command 1 2", "unexpected \"2\" after command"},
      {"message WM_FOO 1", "unknown message \"WM_FOO\" (a WM_ name or a number 0 to 65535)"},
      {"message WM_CHAR", "message needs a number"},
      {"message WM_CHAR 1 0x100000000", "\"0x100000000\" is out of range (0 to 4294967295)"},
      {"removekbhook now", "unexpected \"now\" after removekbhook"},
      {"task", "task needs a name"},
      {"task main", "\"main\" names a window of the companion", true},
      {"hooks maybe", "hooks needs refuse or accept, not \"maybe\""},
      {"load", "cyrkey is already loaded", true},
  };
  for (const auto& c : kCases) {
    std::string script = "char 0xF7 # runs\n\n" + std::string(c.line) + "\nchar 0xF7\n";
    SimRun run = Sim("", script);
    EXPECT_EQ(run.exit_code, 2) << c.line;
    EXPECT_EQ(run.err, "cyrkey-sim: line 3: " + std::string(c.message) + "\n") << c.line;
    std::string expected = std::string(kStart) + "1: char 0xF7\n" +
                           "   writer receives WM_CHAR wParam=0x00F7 lParam=0x00000000\n";
    if (c.tried) expected += std::string("3: ") + c.line + "\n";
    EXPECT_EQ(run.out, expected) << c.line;
  }
}

// A line that reads well but cannot run now stops the run the same way; in a script file
// the message names the file.
TEST(Sim, EventsThatCannotRunNow) {
  TempDir dir;
  std::string script = dir / "script.txt";
  for (const char* line : {"setkbhook", "removekbhook", "unload"}) {
    std::ofstream(script, std::ios::binary) << "unload\n" << line << "\nload\n";
    SimRun run = Sim("'" + script + "'");
    EXPECT_EQ(run.exit_code, 2) << line;
    EXPECT_EQ(run.err, "cyrkey-sim: " + script + ":2: cyrkey is not loaded\n") << line;
    EXPECT_EQ(run.out, std::string(kStart) +
                           "1: unload\n   WEP(0) = 1\n   cyrkey unloaded\n2: " + line + "\n")
        << line;
  }
}

TEST(Sim, CommandLineAndHostFailures) {
  SimRun usage = Sim("-x");
  EXPECT_EQ(usage.exit_code, 2);
  EXPECT_EQ(usage.err, "usage: cyrkey-sim [-l library] [script]\n");
  EXPECT_EQ(usage.out, "");
  EXPECT_EQ(Sim("a b").exit_code, 2);
  SimRun help = Sim("-h");
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_EQ(help.out, "usage: cyrkey-sim [-l library] [script]\n");

  SimRun missing = Sim("/nonexistent/script.txt");
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_EQ(missing.err, "cyrkey-sim: cannot open /nonexistent/script.txt\n");
  EXPECT_EQ(missing.out, "");

  SimRun no_library = Sim("-l /nonexistent/libcyrkey.so", "setkbhook\n");
  EXPECT_EQ(no_library.exit_code, 1);
  EXPECT_EQ(no_library.err.rfind("cyrkey-sim: cannot load /nonexistent/libcyrkey.so: ", 0), 0u)
      << no_library.err;
  EXPECT_EQ(no_library.out, "start: load cyrkey\n");
}

}  // namespace
