// The answers before a run, from both programs as built: each runs in a session of its own
// with a pseudo-terminal as its controlling terminal, standard input from that terminal, a
// file or a pipe. What a new user types first must neither wait in silence, nor clear the
// screen, nor touch a file.
#include "usage.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "test_util.h"

namespace {

namespace fs = std::filesystem;
using testing_util::ReadFile;
using testing_util::TempDir;
using testing_util::WriteFile;

enum class Input { kTerminal, kFile, kPipe };

struct Outcome {
  int exit_code = -1;
  std::string out, err;
  std::string terminal;  // what the program wrote to its terminal
};

// With stdout_on_terminal the standard output is the terminal too, and what the program
// writes there is in terminal.
Outcome RunWith(const std::string& program, const std::vector<std::string>& args,
                const fs::path& dir, Input input, bool stdout_on_terminal = false) {
  Outcome o;
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return o;
  std::string slave_name = ptsname(master);
  // Held open here too, so that the terminal never hangs up before we have read it.
  int slave = open(slave_name.c_str(), O_RDWR | O_NOCTTY);
  int out[2], err[2], feed[2];
  if (slave < 0 || pipe(out) != 0 || pipe(err) != 0 || pipe(feed) != 0) return o;
  // Written before the child starts: a child that ends at once must not leave us writing
  // into a pipe without a reader.
  (void)!write(feed[1], "b\r\n", 3);
  close(feed[1]);
  WriteFile(dir / "input.tex", "a\r\n");
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    setsid();
    int tty = open(slave_name.c_str(), O_RDWR);
    if (tty < 0 || ioctl(tty, TIOCSCTTY, 0) != 0 || chdir(dir.c_str()) != 0) _exit(126);
    int in = input == Input::kTerminal ? tty
             : input == Input::kFile   ? open("input.tex", O_RDONLY)
                                       : feed[0];
    dup2(in, 0);
    dup2(stdout_on_terminal ? tty : out[1], 1);
    dup2(err[1], 2);
    for (int fd = 3; fd < 1024; ++fd) close(fd);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(out[1]), close(err[1]), close(feed[0]);
  // Both streams at once: a child that fills one pipe must not wait for us to read it.
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* into[2] = {&o.out, &o.err};
  bool hung = false;
  for (int open_streams = 2; open_streams;) {
    if (poll(fds, 2, 10'000) <= 0) {
      hung = true;  // the exit code stays -1
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (!(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buf[4096];
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        into[i]->append(buf, static_cast<size_t>(n));
      } else {
        fds[i].fd = -1;
        --open_streams;
      }
    }
  }
  // Closed streams do not make an ended process yet: wait for it.
  if (hung) kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!hung && WIFEXITED(status)) o.exit_code = WEXITSTATUS(status);
  fcntl(master, F_SETFL, O_NONBLOCK);
  o.terminal = testing_util::ReadAll(master);  // what it holds now
  close(out[0]), close(err[0]), close(slave), close(master);
  return o;
}

// Every file of a directory with its content.
std::map<std::string, std::string> Listing(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(dir))
    files[e.path().filename().string()] = ReadFile(e.path());
  return files;
}

struct Program {
  const char* name;
  std::string path;
  std::string usage;
  std::string output;      // the output file a run from standard input writes
  bool named_after_input;  // else output is the output of every run
  std::string converted;   // what the run makes of "x\r\n" with parameter 2 "?"
};

const Program kPrograms[] = {
    {"cyrout", CYROUT_PATH,
     "usage: cyrout [-q] [--utf8] [--from-utf8 | --from-8bit] [-o output] file [style | '?'] [y]\n",
     "output.tex", false, "\r\nx\r\n"},
    {"cyrin", CYRIN_PATH, "usage: cyrin [-q] [--from-utf8 | --from-8bit] [-o output] [file ...]\n",
     "sw", true, "x\r\n"},
};

enum class Answer { kUsage, kHelp, kVersion, kRun };

struct Case {
  const char* name;
  std::vector<std::string> args;
  Input input;
  Answer answer;
  std::string problem = "";  // the line before the usage, "%p" for the program's name
};

const Case kCases[] = {
    // Parameter 1 empty on a terminal: the usage and its exit code, nothing waits.
    {"NoParameterOnTerminal", {}, Input::kTerminal, Answer::kUsage},
    {"EmptyParameterOnTerminal", {""}, Input::kTerminal, Answer::kUsage},
    {"Help", {"--help"}, Input::kTerminal, Answer::kHelp},
    {"ShortHelp", {"-h"}, Input::kTerminal, Answer::kHelp},
    {"HelpFromPipe", {"--help", "more"}, Input::kPipe, Answer::kHelp},
    {"Version", {"--version"}, Input::kTerminal, Answer::kVersion},
    // Options come before the file, in any order; --help goes before --version.
    {"HelpAfterOptions", {"-q", "-o", "x.tex", "--help"}, Input::kTerminal, Answer::kHelp},
    {"HelpWinsOverVersion", {"-o", "x.tex", "--version", "-h"}, Input::kPipe, Answer::kHelp},
    {"OptionsOnlyOnTerminal", {"-q", "-o", "x.tex"}, Input::kTerminal, Answer::kUsage},
    // Standard input from a file or a pipe still makes a run, as before.
    {"NoParameterFromFile", {}, Input::kFile, Answer::kRun},
    {"NoParameterFromPipe", {}, Input::kPipe, Answer::kRun},
    // "--Help" is no option, and no file either: the option it is near.
    {"AlmostHelp",
     {"--Help"},
     Input::kTerminal,
     Answer::kUsage,
     "%p: unknown option '--Help'; did you mean: %p --help\n"},
};

class BeforeRun : public testing::TestWithParam<std::tuple<Program, Case>> {};

TEST_P(BeforeRun, Answers) {
  const auto& [program, c] = GetParam();
  TempDir dir;
  WriteFile(dir / program.output, "an old output");
  auto before = Listing(dir.path());
  Outcome o = RunWith(program.path, c.args, dir.path(), c.input);
  auto after = Listing(dir.path());
  after.erase("input.tex"), before.erase("input.tex");
  switch (c.answer) {
    case Answer::kUsage: {
      EXPECT_EQ(o.exit_code, 64);
      std::string problem = c.problem;
      for (std::size_t at; (at = problem.find("%p")) != std::string::npos;)
        problem.replace(at, 2, program.name);
      EXPECT_EQ(o.err, problem + program.usage);
      EXPECT_EQ(o.out, "");
      break;
    }
    case Answer::kHelp: {
      EXPECT_EQ(o.exit_code, 0);
      EXPECT_EQ(o.err, "");
      EXPECT_EQ(o.out.substr(0, program.usage.size() + 1), program.usage + "\n");
      std::string tail = std::string("\nThe manual page ") + program.name + "(1) tells the rest.\n";
      ASSERT_GE(o.out.size(), tail.size());
      EXPECT_EQ(o.out.substr(o.out.size() - tail.size()), tail);
      std::string summary = o.out.substr(program.usage.size() + 1);
      EXPECT_EQ(summary.rfind(std::string(program.name) + " reads ", 0), 0u) << summary;
      // The lists from the manual: every option, and for cyrout what "?" and "y" do.
      for (const char* entry :
           {"\nArguments:\n  file ", "\nOptions:\n  -o output   Write ",
            "\n  -q          Show no screen", "\n  --help, -h  ", "\n  --version   "})
        EXPECT_NE(summary.find(entry), std::string::npos) << entry << " in " << summary;
      if (std::string(program.name) == "cyrout") {
        EXPECT_NE(summary.find("\n  '?'         Keep the document's preamble"), std::string::npos)
            << summary;
        EXPECT_NE(summary.find("\n  y           Keep the document's options"), std::string::npos)
            << summary;
      }
      for (std::size_t at = 0, end; (end = summary.find('\n', at)) != summary.npos; at = end + 1)
        EXPECT_LE(end - at, 72u) << "a line too long: " << summary.substr(at, end - at);
      // Plain text: nothing of the manual's markup is left.
      for (const char* markup : {"\\f", "\\e", "\\(", "\n.", "\\&"})
        EXPECT_EQ(summary.find(markup), std::string::npos) << markup << " in " << summary;
      break;
    }
    case Answer::kVersion:
      EXPECT_EQ(o.exit_code, 0);
      EXPECT_EQ(o.out, std::string(program.name) + " " + CYR_VERSION + "\n");
      EXPECT_EQ(o.err, "");
      break;
    case Answer::kRun:
      EXPECT_NE(o.terminal, "") << "a run shows its screen";
      if (c.args.empty()) {
        EXPECT_EQ(o.exit_code, 0) << o.out;
        EXPECT_NE(after[program.output], "an old output");
      } else {
        EXPECT_EQ(o.out, "Runtime error 002 at 0000:0010.\r\n");
      }
      return;
  }
  // The answers leave the screen and the files alone.
  EXPECT_EQ(o.terminal, "") << "the program wrote to its terminal";
  EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(Programs, BeforeRun,
                         testing::Combine(testing::ValuesIn(kPrograms), testing::ValuesIn(kCases)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::get<1>(info.param).name;
                         });

// A file named like the question is the input after "--", which ends the options.
TEST(BeforeRun, FileNamedLikeTheQuestionIsConverted) {
  for (const Program& program : kPrograms) {
    struct Named {
      std::string name, cyrin_output;
    };
    for (const auto& [name, cyrin_output] :
         {Named{"--help", "--helpsw"}, Named{"-h", "-hsw"}, Named{"--version", "--verssw"}}) {
      TempDir dir;
      WriteFile(dir / name, "x\r\n");
      std::vector<std::string> args{"--", name};
      if (!program.named_after_input) args.push_back("?");
      Outcome o = RunWith(program.path, args, dir.path(), Input::kTerminal);
      EXPECT_EQ(o.exit_code, 0) << program.name << " " << name;
      EXPECT_EQ(o.out, "") << program.name << " " << name;
      std::string output = program.named_after_input ? cyrin_output : program.output;
      EXPECT_EQ(ReadFile(dir / output), program.converted) << program.name << " " << name;
    }
  }
}

// With -o - the standard output holds the converted text and nothing else: the screen goes
// to the terminal where that is another file, and nowhere where the standard output is the
// terminal itself; -q shows no screen anywhere.
TEST(BeforeRun, StandardOutputHoldsOnlyTheOutput) {
  struct Row {
    std::vector<std::string> args;
    bool stdout_on_terminal;
    bool screen;  // the screen is drawn on the terminal
  };
  const Row kRows[] = {
      {{"-o", "-", "input.tex"}, false, true},
      {{"-q", "-o", "-", "input.tex"}, false, false},
      {{"-o", "-", "-q", "input.tex"}, false, false},
      {{"input.tex", "-o", "-", "-q"}, false, false},
      {{"-o", "-", "input.tex"}, true, false},
  };
  for (const Program& program : kPrograms) {
    // "a\r\n", the runner's input.tex, converted.
    std::string converted = std::string(program.name) == "cyrout" ? "\r\na\r\n" : "a\r\n";
    for (const Row& row : kRows) {
      std::string what = std::string(program.name) + " " + testing::PrintToString(row.args) +
                         (row.stdout_on_terminal ? " to the terminal" : "");
      TempDir dir;
      Outcome o = RunWith(program.path, row.args, dir.path(), Input::kFile, row.stdout_on_terminal);
      EXPECT_EQ(o.exit_code, 0) << what;
      EXPECT_EQ(o.err, "") << what;
      if (row.stdout_on_terminal) {
        // The terminal turns each line feed into CR LF.
        std::string shown;
        for (char c : converted) shown += c == '\n' ? std::string("\r\n") : std::string(1, c);
        EXPECT_EQ(o.terminal, shown) << what;
      } else {
        EXPECT_EQ(o.out, converted) << what;
        EXPECT_EQ(o.terminal.find("\x1b[2J") != std::string::npos, row.screen)
            << what << ": " << testing::PrintToString(o.terminal);
      }
      auto files = Listing(dir.path());
      EXPECT_EQ(files.size(), 1u) << what << ": nothing but the input";
    }
  }
}

dos::ParsedCommandLine Parse(const std::vector<std::string>& args, dos::Program program) {
  std::vector<std::string_view> views(args.begin(), args.end());
  return dos::ParseCommandLine(dos::CommandLine(views), program);
}

std::optional<std::string> Value(const std::optional<std::string_view>& v) {
  return v ? std::optional<std::string>(*v) : std::nullopt;
}

constexpr dos::Program kOut = dos::Program::kCyrout, kIn = dos::Program::kCyrin;

// The options wherever they stand before "--", walked over the one table: what each sets,
// the parameters left in their order, the command lines that cannot be used, and the
// options of the command most likely meant.
TEST(ParseCommandLine, TakesOptionsAnywhereBeforeTheEnd) {
  using Meant = std::optional<std::vector<std::string>>;  // none: no command can be meant
  auto M = [](std::vector<std::string> options) { return Meant(std::move(options)); };
  struct Row {
    dos::Program program;
    std::vector<std::string> args;
    bool quiet;
    std::optional<std::string> output, book;
    std::vector<std::string> params;
    std::string error;
    Meant meant;
  };
  const Row kRows[] = {
      {kOut, {}, false, {}, {}, {}, "", M({})},
      // Before, between and after the parameters.
      {kOut, {"-q", "-o", "x", "f", "?"}, true, "x", {}, {"f", "?"}, "", M({"-q", "-o", "x"})},
      {kOut,
       {"f", "-o", "x", "?", "-q", "y"},
       true,
       "x",
       {},
       {"f", "?", "y"},
       "",
       M({"-o", "x", "-q"})},
      {kOut, {"f.tex", "?", "y", "-q"}, true, {}, {}, {"f.tex", "?", "y"}, "", M({"-q"})},
      // A value is the next argument, whatever it looks like, or follows "=" in a long one.
      {kOut, {"-o", "-q", "f"}, false, "-q", {}, {"f"}, "", M({"-o", "-q"})},
      {kOut, {"--book=out/b", "m.tex"}, false, {}, "out/b", {"m.tex"}, "", M({"--book", "out/b"})},
      // "--" ends the options; "-" alone and an empty argument are parameters.
      {kOut, {"--", "-q", "f"}, false, {}, {}, {"-q", "f"}, "", M({})},
      {kOut, {"f", "--", "-o", "--"}, false, {}, {}, {"f", "-o", "--"}, "", M({})},
      {kOut, {"-", "-q", ""}, true, {}, {}, {"-", ""}, "", M({"-q"})},
      // Each program takes its own options alone; the other's is named, and put right where
      // one of its own is near.
      {kIn,
       {"--utf8", "a.txt"},
       false,
       {},
       {},
       {"a.txt"},
       "--utf8 is an option of cyrout, not of cyrin",
       M({"--from-utf8"})},
      {kIn,
       {"a.txt", "--book", "x"},
       false,
       {},
       {},
       {"a.txt"},
       "--book is an option of cyrout, not of cyrin",
       std::nullopt},
      {kOut,
       {"--utf8", "--book", "x", "m"},
       false,
       {},
       "x",
       {"m"},
       "",
       M({"--utf8", "--book", "x"})},
      // An unknown option is an error, put right where a real one is near, its value taken
      // as that one would take it.
      {kOut, {"f", "--utf-8"}, false, {}, {}, {"f"}, "unknown option '--utf-8'", M({"--utf8"})},
      {kOut,
       {"--output", "x", "f"},
       false,
       "x",
       {},
       {"f"},
       "unknown option '--output'",
       M({"-o", "x"})},
      {kIn,
       {"--output=x", "f"},
       false,
       "x",
       {},
       {"f"},
       "unknown option '--output'",
       M({"-o", "x"})},
      {kOut, {"-x", "f"}, false, {}, {}, {}, "unknown option '-x'", std::nullopt},
      // Values missing, a value where none goes, an option twice.
      {kOut, {"-q", "-o"}, true, {}, {}, {}, "-o needs a file name", std::nullopt},
      {kOut, {"-o", "", "f"}, false, {}, {}, {}, "-o needs a file name", std::nullopt},
      {kOut, {"--book=", "m"}, false, {}, {}, {}, "--book needs a folder", std::nullopt},
      {kOut, {"--utf8=yes", "f"}, false, {}, {}, {}, "--utf8 takes no value", std::nullopt},
      {kOut, {"-o", "a", "f", "-o", "b"}, false, "a", {}, {"f"}, "-o is given twice", std::nullopt},
  };
  for (const Row& row : kRows) {
    dos::ParsedCommandLine p = Parse(row.args, row.program);
    std::string what =
        std::string(dos::ProgramName(row.program)) + " " + testing::PrintToString(row.args);
    EXPECT_EQ(p.error, row.error) << what;
    EXPECT_EQ(p.options.quiet, row.quiet) << what;
    EXPECT_EQ(Value(p.options.output), row.output) << what;
    EXPECT_EQ(Value(p.options.book), row.book) << what;
    EXPECT_EQ(p.meant, row.meant.has_value()) << what;
    if (row.meant && p.meant) {
      EXPECT_EQ(p.meant_options, *row.meant) << what;
    }
    if (!row.meant) continue;  // the parse stopped where nothing could be meant
    std::vector<std::string> params(p.params.All().begin(), p.params.All().end());
    EXPECT_EQ(params, row.params) << what;
  }
}

// The options that force the input's reading: either, in any place before "--", or
// neither; both at once cannot be meant.
TEST(ParseCommandLine, ReadingOptions) {
  struct Row {
    std::vector<std::string> args;
    dos::Reading reading;
    std::string param1, error;
  };
  const Row kRows[] = {
      {{"f"}, dos::Reading::kGuess, "f", ""},
      {{"--from-utf8", "f"}, dos::Reading::kUtf8, "f", ""},
      {{"-q", "--from-8bit", "-o", "x", "f"}, dos::Reading::kEightBit, "f", ""},
      {{"--from-utf8", "--from-utf8", "f"}, dos::Reading::kUtf8, "f", ""},
      {{"f", "--from-utf8"}, dos::Reading::kUtf8, "f", ""},
      {{"--", "--from-utf8"}, dos::Reading::kGuess, "--from-utf8", ""},
      {{"--from-8bit", "-q", "f", "--from-utf8"},
       dos::Reading::kUtf8,
       "f",
       "--from-utf8 and --from-8bit exclude each other"},
  };
  for (const Row& row : kRows) {
    for (dos::Program program : {kOut, kIn}) {
      dos::ParsedCommandLine p = Parse(row.args, program);
      std::string what = testing::PrintToString(row.args);
      EXPECT_EQ(p.error, row.error) << what;
      if (!row.error.empty()) continue;
      EXPECT_EQ(dos::InputReading(p.options), row.reading) << what;
      EXPECT_EQ(p.params.Param(1), row.param1) << what;
    }
  }
}

// The option an unknown one most likely means, among the program's own: the same letters
// and digits whatever the dashes and case, a code page's name for the 8-bit reading, a
// plain word for a letter, a start of one name, a slip of a letter or two; none where
// several fit or none is near.
TEST(NearestOption, PutsRightWhatPeopleType) {
  struct Row {
    std::string unknown;
    dos::Program program;
    std::string nearest;
  };
  const Row kRows[] = {
      {"--utf-8", kOut, "--utf8"},
      {"-utf8", kOut, "--utf8"},
      {"--UTF8", kOut, "--utf8"},
      {"--from-cp1251", kOut, "--from-8bit"},
      {"--from-cp866", kIn, "--from-8bit"},
      {"--from-utf-8", kIn, "--from-utf8"},
      {"--utf8", kIn, "--from-utf8"},  // cyrin writes SW's codes: it reads UTF-8
      {"--quiet", kIn, "-q"},
      {"-Q", kOut, "-q"},
      {"--Help", kOut, "--help"},
      {"--hlep", kOut, "--help"},
      {"--vers", kIn, "--version"},
      {"--bok", kOut, "--book"},
      {"--out", kOut, "-o"},
      {"--fro", kOut, ""},  // both readings begin so
      {"--from", kIn, ""},
      {"--book", kIn, ""},
      {"--xyz", kOut, ""},
      {"-", kOut, ""},
  };
  for (const Row& row : kRows)
    EXPECT_EQ(dos::NearestOption(row.unknown, row.program), row.nearest)
        << row.unknown << " for " << dos::ProgramName(row.program);
}

// Width counts letters, not bytes; a word is never split; every line ends in a line feed.
TEST(WrapText, BreaksBetweenWordsAtTheWidth) {
  struct Wrap {
    std::string text;
    std::size_t width;
    std::string lines;
  };
  const Wrap kWraps[] = {
      {"", 10, ""},
      {"one two three", 7, "one two\nthree\n"},
      {"one two three", 8, "one two\nthree\n"},
      {"  one   two  ", 20, "one two\n"},
      {"абвгд ежзий", 11, "абвгд ежзий\n"},
      {"абвгд ежзий", 10, "абвгд\nежзий\n"},
      {"a verylongword b", 4, "a\nverylongword\nb\n"},
  };
  for (const Wrap& w : kWraps) EXPECT_EQ(dos::WrapText(w.text, w.width), w.lines) << w.text;
  // An indent counts on every line, and begins the lines after the first.
  EXPECT_EQ(dos::WrapText("one two three", 12, 4), "one two\n    three\n");
  EXPECT_EQ(dos::WrapText("абвгд ежзий", 14, 4), "абвгд\n    ежзий\n");
}

}  // namespace
