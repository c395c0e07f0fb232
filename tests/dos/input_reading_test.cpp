// The look that decides a filter's reading: its verdict for each kind of input, terminals
// and forced readings, the line ends and the reader's cut, a caller's watch over the same
// pass, and a pipe held up to the bound; after it the input reads again from its first
// byte.
#include "input_reading.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using dos::Reading;

struct Source final : dos::ByteSource {
  Source(std::string d, std::optional<bool> t) : data(std::move(d)), typed(t) {}
  long Read(dos::Byte* buf, std::size_t n) override {
    ++reads;
    n = std::min(n, data.size() - pos);
    std::memcpy(buf, data.data() + pos, n);
    pos += n;
    return static_cast<long>(n);
  }
  int Rewind() override { return pos = 0, 0; }
  std::optional<bool> TypedAsUtf8() const override { return typed; }
  std::string data;
  std::optional<bool> typed;  // set: a terminal, in a UTF-8 locale or not
  std::size_t pos = 0;
  int reads = 0;
};

const std::string kUtf8 = "\xd0\x9f\xd1\x80\xd0\xb8";  // При
const std::string kCp1251 = "\xcf\xf0\xe8";            // При
const std::string kFull(dos::kLineSize - 1, 'a');      // a line one byte short of the cut

struct Case {
  const char* name;
  std::string input;
  Reading reading;
  std::optional<bool> typed;
  bool utf8;
};

class Look : public testing::TestWithParam<Case> {};

TEST_P(Look, DecidesTheReadingAndGoesBack) {
  const Case& c = GetParam();
  Source source(c.input, c.typed);
  dos::TextReader input(source);
  EXPECT_EQ(dos::ReadsAsUtf8(input, c.reading), c.utf8);
  std::span<dos::Byte> first = input.ReadLine(dos::kLineSize);
  const std::string want = c.input.substr(0, c.input.find_first_of("\r\n\x1a"));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(first.data()), first.size()),
            want.substr(0, dos::kLineSize));
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, Look,
    testing::Values(
        Case{"Empty", "", Reading::kGuess, {}, false},
        Case{"AsciiIsEightBit", "abc\r\ndef\r\n", Reading::kGuess, {}, false},
        Case{"Utf8", "abc\r\n" + kUtf8 + "\r\n", Reading::kGuess, {}, true},
        Case{"Cp1251", kCp1251 + "\r\n", Reading::kGuess, {}, false},
        Case{"OneBadByteOnALaterLine", kUtf8 + "\r\nok\n" + kCp1251, Reading::kGuess, {}, false},
        Case{"UpToTheEndMark", kUtf8 + "\x1a" + kCp1251, Reading::kGuess, {}, true},
        Case{"ForcedUtf8", kCp1251, Reading::kUtf8, {}, true},
        Case{"ForcedEightBit", kUtf8, Reading::kEightBit, {}, false},
        // A terminal's typing is read as its locale says, whatever comes.
        Case{"TypedInAUtf8Locale", kCp1251, Reading::kGuess, true, true},
        Case{"TypedElsewhere", kUtf8, Reading::kGuess, false, false},
        Case{"TypedButForced", kUtf8, Reading::kEightBit, true, false},
        // A line end breaks a sequence, the reader's cut does not; a line of exactly
        // the cut's length ends at its line end like any other.
        Case{"SequenceBrokenByALineEnd", "\xd0\r\n\x9f", Reading::kGuess, {}, false},
        Case{"SequenceAcrossTheCut", kFull + "\xd0\x9f\r\n", Reading::kGuess, {}, true},
        Case{"CutLineEndingInALead", kFull + "\xd0\r\n\x9f", Reading::kGuess, {}, false},
        Case{"LastLineEndsInALead", kUtf8 + "\xd0", Reading::kGuess, {}, false}),
    [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// Records the lines it is shown and wants them up to one that says "stop".
struct Watch final : dos::LineWatch {
  explicit Watch(bool on) : on(on) {}
  bool Active() const override { return on; }
  bool Wants(dos::Bytes line) override {
    seen.emplace_back(reinterpret_cast<const char*>(line.data()), line.size());
    return on && seen.back() != "stop";
  }
  bool on;
  std::vector<std::string> seen;
};

struct WatchCase {
  const char* name;
  std::string input;
  Reading reading;
  std::optional<bool> typed;
  bool active;
  std::vector<std::string> seen;
};

class Watched : public testing::TestWithParam<WatchCase> {};

TEST_P(Watched, SeesTheLinesOfTheSamePass) {
  const WatchCase& c = GetParam();
  Source source(c.input, c.typed);
  dos::TextReader input(source);
  Watch watch(c.active);
  dos::ReadsAsUtf8(input, c.reading, &watch);
  EXPECT_EQ(watch.seen, c.seen);
  if (c.seen.empty()) {
    EXPECT_EQ(source.reads, 0) << "nothing read where nothing is wanted";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, Watched,
    testing::Values(
        // The reading is settled on the first line; the watch still wants the rest.
        WatchCase{"PastAnEightBitVerdict",
                  kCp1251 + "\r\nb\r\nstop\r\nlate\r\n",
                  Reading::kGuess,
                  {},
                  true,
                  {kCp1251, "b", "stop"}},
        // The watch is done first; the reading goes on alone and no longer shows lines.
        WatchCase{"UntilTheVerdict",
                  "stop\r\n" + kUtf8 + "\r\nc\r\n",
                  Reading::kGuess,
                  {},
                  true,
                  {"stop", kUtf8, "c"}},
        WatchCase{"AForcedReading", "a\r\nstop\r\nb", Reading::kUtf8, {}, true, {"a", "stop"}},
        WatchCase{"ATerminal", "a\r\nstop\r\nb", Reading::kGuess, false, true, {"a", "stop"}},
        // Even an empty input shows the watch one line.
        WatchCase{"AnEmptyInput", "", Reading::kEightBit, {}, true, {""}},
        WatchCase{"InactiveAndForced", "a\r\nb", Reading::kEightBit, {}, false, {}},
        WatchCase{
            "InactiveButGuessing", "a\r\n" + kCp1251, Reading::kGuess, {}, false, {"a", kCp1251}}),
    [](const testing::TestParamInfo<WatchCase>& i) { return std::string(i.param.name); });

// A pipe, which cannot go back: its reader holds what the look reads, in memory and up to
// its bound. A look that reaches the bound stops there and the reading goes by what it saw;
// either way the input then reads whole from its first byte, and the bytes taken from the
// pipe during the look never pass the bound.
struct Pipe final : dos::ByteSource {
  explicit Pipe(const std::string& d) : data(d) {}
  long Read(dos::Byte* buf, std::size_t n) override {
    n = std::min(n, data.size() - pos);
    std::memcpy(buf, data.data() + pos, n);
    pos += n;
    return static_cast<long>(n);
  }
  int Remember(bool) override { return kCannotSeek; }
  int Rewind() override { return ADD_FAILURE() << "a pipe is never sought", -1; }
  const std::string& data;
  std::size_t pos = 0;
};

TEST(LookAtAPipe, HeldUpToTheBound) {
  constexpr std::size_t kBound = dos::TextReader::kHoldLimit;
  const std::string ascii = [] {
    std::string s;
    while (s.size() < kBound + (1 << 20)) s += "an ASCII line, and another\r\n";
    return s;
  }();
  struct Row {
    const char* name;
    std::string input;
    bool utf8, cut;
  };
  const Row kRows[] = {
      {"ShortUtf8", kUtf8 + "\r\n", true, false},
      {"Cp1251NearTheStart", kCp1251 + "\r\n" + ascii, false, false},
      {"AsciiPastTheBound", ascii, false, true},
      // What comes after the bound does not count: the first part decides.
      {"Utf8AfterTheBound", ascii + kUtf8 + "\r\n", false, true},
      {"Cp1251AfterTheBound", kUtf8 + "\r\n" + ascii + kCp1251 + "\r\n", true, true},
  };
  for (const Row& row : kRows) {
    Pipe pipe(row.input);
    auto input = std::make_unique<dos::TextReader>(pipe);
    EXPECT_EQ(dos::ReadsAsUtf8(*input, Reading::kGuess), row.utf8) << row.name;
    EXPECT_EQ(input->LookCut(), row.cut) << row.name;
    EXPECT_LE(pipe.pos, kBound) << row.name << ": the look took more than the bound";
    std::string again;
    while (!input->AtEnd()) {
      std::span<dos::Byte> l = input->ReadLine(dos::kLineSize);
      again.append(reinterpret_cast<const char*>(l.data()), l.size()).append("\r\n");
    }
    EXPECT_TRUE(again == row.input) << row.name << ": the input read again differs";
  }
}

}  // namespace
