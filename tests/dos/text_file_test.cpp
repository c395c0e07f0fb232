// Text files: the line rules on every split of the input, and what reaches the disk when a
// run stops.
#include "text_file.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "memory_file.h"
#include "test_util.h"

namespace {

using testing_util::Hex;

// Hands out its bytes at most chunk at a time, so that line ends fall on buffer edges; a
// source that does not wait stands for a disk file.
class ChunkSource final : public dos::ByteSource {
 public:
  ChunkSource(std::string data, std::size_t chunk, bool waits = true)
      : data_(std::move(data)), chunk_(chunk), waits_(waits) {}
  long Read(dos::Byte* buf, std::size_t n) override {
    n = std::min({n, chunk_, data_.size() - pos_});
    std::memcpy(buf, data_.data() + pos_, n);
    pos_ += n;
    return static_cast<long>(n);
  }
  bool Waits() const override { return waits_; }

 private:
  std::string data_;
  std::size_t chunk_, pos_ = 0;
  bool waits_;
};

// The screen draws the count it holds back before a read that may wait (typed text, a
// pipe), so that the user sees how far the run got; a disk file's reads never wait, and a
// drawing at each of its batches would be a write to the terminal a batch.
int input_waits = 0;
TEST(TextReader, DrawsTheHeldCountOnlyBeforeReadsThatMayWait) {
  dos::SetInputWaitHook([] { ++input_waits; });
  for (bool waits : {true, false}) {
    input_waits = 0;
    ChunkSource source(std::string(100000, 'x') + "\r\n", 4096, waits);
    auto in = std::make_unique<dos::TextReader>(source);
    while (!in->AtEnd()) in->ReadLine(dos::kLineSize);
    if (waits) {
      EXPECT_GT(input_waits, 100000 / 4096);
    } else {
      EXPECT_EQ(input_waits, 0);
    }
  }
  dos::SetInputWaitHook(nullptr);
}

struct LineCase {
  const char* name;
  std::string input;
  std::vector<std::string> lines;  // what ReadLine gives until AtEnd, at most 5 bytes each
};

class LineRules : public ::testing::TestWithParam<std::tuple<LineCase, std::size_t>> {};

TEST_P(LineRules, SplitsLines) {
  const auto& [c, chunk] = GetParam();
  ChunkSource source(c.input, chunk);
  auto in = std::make_unique<dos::TextReader>(source);
  std::vector<std::string> got;
  while (!in->AtEnd() && got.size() < 20) {
    dos::ShortString<5> line;
    in->ReadLine(line);
    got.emplace_back(dos::AsChars(line.View()));
  }
  EXPECT_EQ(got, c.lines);
  dos::ShortString<5> after;
  in->ReadLine(after);
  EXPECT_TRUE(after.Empty()) << "reading at the end gives an empty line";
}

const LineCase kLineCases[] = {
    {"Empty", "", {}},
    {"CrLf", "a\r\nb\r\n", {"a", "b"}},
    {"LoneCr", "a\rb\r", {"a", "b"}},
    {"LoneLf", "a\nb\n", {"a", "b"}},
    {"LfCr", "a\n\rb", {"a", "", "b"}},
    {"CrCrLf", "a\r\r\nb", {"a", "", "b"}},
    {"LastLineWithoutEnd", "a\r\nbc", {"a", "bc"}},
    {"EmptyLines", "\r\n\n\r", {"", "", ""}},
    {"EndMarkInLine",
     "ab\x1A"
     "cd\r\n",
     {"ab"}},
    {"EndMarkAtLineStart",
     "ab\r\n\x1A"
     "cd",
     {"ab"}},
    {"EndMarkFirst",
     "\x1A"
     "ab",
     {}},
    // A line longer than the string goes on in the next one; no byte is lost, and a line
    // end right at the string's end is that line's end, not an empty line of its own.
    {"LongLineGoesOn", "abcdefgh\r\nxy", {"abcde", "fgh", "xy"}},
    {"LongLineExact", "abcde\r\nxy\n", {"abcde", "xy"}},
    {"LongLineTwiceExact", "abcdefghij\r\nxy", {"abcde", "fghij", "xy"}},
    {"LongLineAtEnd", "abcdefgh", {"abcde", "fgh"}},
    {"LongLineEndMarkInRest", "abcdefg\x1Ahij", {"abcde", "fg"}},
    {"LongLineEndMarkAtCut", "abcde\x1Ahij", {"abcde"}},
    {"LongLineLfEnds", "abcdefg\nh", {"abcde", "fg", "h"}},
    {"LongLineCrAtCutLfAfter", "abcde\r\n\r\n", {"abcde", ""}},
    // A batch shorter than the one before leaves that one's line ends past its end, where
    // the search for the next stop looks first: they are no line ends.
    {"StaleStopsPastTheBatch", "\r\r\rab", {"", "", "", "ab"}},
    {"StaleStopsPastTheBatchThenMore", "a\r\r\rbcdefg", {"a", "", "", "bcdef", "g"}},
    {"OtherControlBytesKept", std::string("a\0\t\x0C", 4) + "\r\n", {std::string("a\0\t\x0C", 4)}},
};

INSTANTIATE_TEST_SUITE_P(Splits, LineRules,
                         ::testing::Combine(::testing::ValuesIn(kLineCases),
                                            ::testing::Values(1, 2, 3, 1 << 20)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::to_string(std::get<1>(info.param));
                         });

// Skip takes a prefix only where the input begins with all of it, however the reads cut
// it, and takes nothing otherwise: the lines that follow are the input's, less the prefix.
TEST(TextReader, SkipTakesAWholePrefixOnly) {
  struct Case {
    const char* name;
    std::string input;
    bool taken;
    std::vector<std::string> lines;
  };
  const std::string bom = "\xEF\xBB\xBF";
  const Case kCases[] = {
      {"all of it, then a line", bom + "ab\r\n", true, {"ab"}},
      {"all of it and nothing else", bom, true, {}},
      {"then an empty line", bom + "\r\n", true, {""}},
      {"then the input's end mark", bom + "\x1A", true, {}},
      {"a part of it", "\xEF\xBBx\r\n", false, {"\xEF\xBBx"}},
      {"a part of it at the input's end", "\xEF\xBB", false, {"\xEF\xBB"}},
      {"another first byte", "a", false, {"a"}},
      {"an empty input", "", false, {}},
  };
  for (const Case& c : kCases)
    for (std::size_t chunk : {1, 2, 4096}) {
      SCOPED_TRACE(std::string(c.name) + ", reads of " + std::to_string(chunk));
      ChunkSource source(c.input, chunk);
      auto in = std::make_unique<dos::TextReader>(source);
      EXPECT_EQ(in->Skip(dos::AsBytes(bom)), c.taken);
      std::vector<std::string> lines;
      while (!in->AtEnd()) {
        std::span<dos::Byte> l = in->ReadLine(dos::kLineSize);
        lines.emplace_back(reinterpret_cast<const char*>(l.data()), l.size());
      }
      EXPECT_EQ(lines, c.lines);
    }
}

// The lines as ReadLine alone gives them, each as far as kLineSize bytes.
std::vector<std::string> PlainLines(const std::string& input, std::size_t chunk) {
  ChunkSource source(input, chunk);
  auto in = std::make_unique<dos::TextReader>(source);
  std::vector<std::string> lines;
  while (!in->AtEnd()) {
    std::span<dos::Byte> line = in->ReadLine(dos::kLineSize);
    lines.emplace_back(reinterpret_cast<const char*>(line.data()), line.size());
  }
  return lines;
}

// The same lines as the import filter takes them: runs of CR LF lines of at most max bytes
// where ReadCrLfLines gives one, ReadLine where it gives none. Counts the lines of runs.
std::vector<std::string> RunLines(const std::string& input, std::size_t chunk, std::size_t max,
                                  std::size_t& in_runs) {
  ChunkSource source(input, chunk);
  auto in = std::make_unique<dos::TextReader>(source);
  std::vector<std::string> lines;
  while (!in->AtEnd()) {
    dos::TextReader::Lines run = in->ReadCrLfLines(max);
    std::string_view bytes(reinterpret_cast<const char*>(run.bytes.data()), run.bytes.size());
    if (run.count == 0) {
      EXPECT_TRUE(bytes.empty());
      std::span<dos::Byte> line = in->ReadLine(dos::kLineSize);
      lines.emplace_back(reinterpret_cast<const char*>(line.data()), line.size());
      continue;
    }
    EXPECT_LE(bytes.size(), max);
    std::size_t count = 0;
    for (std::size_t at = 0; at < bytes.size(); ++count) {
      std::size_t end = bytes.find("\r\n", at);
      if (end == std::string_view::npos) {
        ADD_FAILURE() << "a run that does not end in CR LF: " << Hex(std::string(bytes));
        return lines;
      }
      std::string_view line = bytes.substr(at, end - at);
      EXPECT_EQ(line.find_first_of("\r\n\x1A"), std::string_view::npos) << Hex(std::string(line));
      lines.emplace_back(line);
      at = end + 2;
    }
    EXPECT_EQ(run.count, count);
    in_runs += count;
  }
  return lines;
}

struct RunCase {
  const char* name;
  std::string input;
  bool has_runs;  // lines in runs wherever reads and runs may hold a few lines
};

// Text with every line end and now and then a long line, in the same bytes on every run.
std::string MixedText() {
  std::string s;
  unsigned seed = 14;
  auto next = [&seed](unsigned n) { return (seed = seed * 1103515245u + 12345u) / 65536u % n; };
  const char* ends[] = {"\r\n", "\r\n", "\r\n", "\r\n", "\r", "\n", "\n\r", "\r\r\n"};
  while (s.size() < 300000) {
    std::size_t n = next(20) == 0 ? next(70000) : next(90);
    for (std::size_t i = 0; i < n; ++i) s += static_cast<char>(0x20 + next(0xE0));
    s += ends[next(8)];
  }
  return s + "tail";
}

const RunCase kRunCases[] = {
    {"Empty", "", false},
    {"CrLfLines", "ab\r\n\r\ncde\r\nf\r\n", true},
    {"LastLineWithoutEnd", "ab\r\ncd", true},
    {"LoneCrAfterRun", "ab\r\ncd\ref\r\n", true},
    {"LoneLfAfterRun", "ab\r\ncd\nef\r\n", true},
    {"LoneLfFirst", "\nab\r\n", true},
    {"LfCr", "ab\n\rcd\r\n", true},
    {"CrCrLf", "ab\r\r\ncd\r\n", true},
    {"CrLfLf", "ab\r\n\ncd\r\n", true},
    {"EndMarkInRun",
     "ab\r\ncd\x1A"
     "ef\r\n",
     true},
    {"EndMarkAfterLineEnd",
     "ab\r\n\x1A"
     "cd\r\n",
     true},
    {"CrAtTheEnd", "ab\r\ncd\r", true},
    // A batch shorter than the one before leaves that one's bytes past its end: no line
    // ends there.
    {"StaleLineEndsPastTheBatch", "\r\n\r\n\r\nab", false},
    {"StaleLfPastTheBatch", "a\r\n\r\nxyz\r", false},
    // A line of a line's store with its CR LF is a line of a run; one byte more is not.
    {"LineOfTheStore", std::string(dos::kLineSize, 'a') + "\r\nb\r\n", false},
    {"LineOverTheStore", std::string(dos::kLineSize + 1, 'a') + "\r\nb\r\n", false},
};

void PrintTo(const RunCase& c, std::ostream* os) {
  *os << c.name;
}

class CrLfRuns : public ::testing::TestWithParam<std::tuple<RunCase, std::size_t>> {};

// Runs and single lines together give the lines of ReadLine alone, on every split of the
// input into reads (CR LF split across two, a line end on a read's last byte) and for
// every bound on a run.
void ExpectSameLines(const RunCase& c, std::size_t chunk) {
  const std::vector<std::string> plain = PlainLines(c.input, chunk);
  for (std::size_t max :
       {std::size_t{1}, std::size_t{3}, std::size_t{4}, std::size_t{5}, std::size_t{64},
        std::size_t{1000}, dos::kLineSize + 2, std::size_t{1} << 20}) {
    SCOPED_TRACE("runs of at most " + std::to_string(max) + " bytes");
    std::size_t in_runs = 0;
    EXPECT_EQ(RunLines(c.input, chunk, max, in_runs), plain);
    if (c.has_runs && max >= 64 && chunk >= 32) {
      EXPECT_GT(in_runs, 0u);
    }
  }
}

TEST_P(CrLfRuns, SameLinesAsReadLine) {
  const auto& [c, chunk] = GetParam();
  ExpectSameLines(c, chunk);
}

// Every line end, long lines and lines over the store, across many batches of the reader.
TEST(CrLfRunsOfText, SameLinesAsReadLine) {
  const RunCase text{"Mixed", MixedText(), true};
  for (std::size_t chunk : {32, 33, 4096, 100000, 1 << 20}) {
    SCOPED_TRACE("reads of " + std::to_string(chunk));
    ExpectSameLines(text, chunk);
  }
}

INSTANTIATE_TEST_SUITE_P(Splits, CrLfRuns,
                         ::testing::Combine(::testing::ValuesIn(kRunCases),
                                            ::testing::Values(1, 2, 3, 5, 31, 32, 33, 4096,
                                                              1 << 20)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::to_string(std::get<1>(info.param));
                         });

// A memory sink that notes the size of each write, and that never waits where told so, as
// a disk file.
class CountingSink final : public dos::ByteSink {
 public:
  explicit CountingSink(bool waits) : waits_(waits) {}
  long Write(const dos::Byte* buf, std::size_t n) override {
    data.append(reinterpret_cast<const char*>(buf), n);
    writes.push_back(n);
    return static_cast<long>(n);
  }
  bool Waits() const override { return waits_; }
  std::string data;
  std::vector<std::size_t> writes;

 private:
  bool waits_;
};

// Lines, pieces and lines filled in place, across many batches: every byte in order, and
// every write but the last whole blocks, whether the sink waits or not.
TEST(TextWriter, EndsEveryLineWithCrLfAcrossBuffers) {
  for (bool waits : {true, false}) {
    CountingSink sink(waits);
    std::string expected;
    {
      auto out = std::make_unique<dos::TextWriter>(sink);
      for (int i = 0; i < 12000; ++i) {
        std::string line(static_cast<std::size_t>(i % 255), static_cast<char>('a' + i % 26));
        if (i % 3 == 0) {
          out->WriteLine(dos::AsBytes(line));
        } else if (dos::Byte* room = out->Room(line.size() + 2); room && i % 3 == 1) {
          std::memcpy(room, line.data(), line.size());
          std::memcpy(room + line.size(), "\r\n", 2);
          out->Commit(line.size() + 2);
        } else {
          out->Write(dos::AsBytes(line));
          out->EndLine();
        }
        expected += line + "\r\n";
      }
      out->Close();
    }
    EXPECT_EQ(sink.data.size(), expected.size());
    EXPECT_TRUE(sink.data == expected) << "waits " << waits;
    ASSERT_GT(sink.writes.size(), 2u);
    for (std::size_t i = 0; i + 1 < sink.writes.size(); ++i)
      EXPECT_EQ(sink.writes[i] % dos::TextWriter::kBlock, 0u) << "write " << i;
  }
}

// A sink on a real file, so that a stopped child leaves what it wrote behind.
class FileSink final : public dos::ByteSink {
 public:
  explicit FileSink(const std::string& path)
      : fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)) {}
  long Write(const dos::Byte* buf, std::size_t n) override {
    if (fail_after_ >= 0 && written_ + static_cast<long>(n) > fail_after_) return -ENOSPC;
    ssize_t w = ::write(fd_, buf, n);
    written_ += w;
    return w;
  }
  long fail_after_ = -1;

 private:
  int fd_;
  long written_ = 0;
};

void WriteThenStop(const std::string& path, std::size_t bytes, long fail_after) {
  FileSink sink(path);
  sink.fail_after_ = fail_after;
  static dos::TextWriter out(sink);
  std::string line(98, 'x');  // 100 bytes a line with CR LF
  for (std::size_t n = 0; n < bytes; n += 100) out.WriteLine(dos::AsBytes(line));
  dos::RunError(2, dos::Op::kRead);
}

TEST(TextWriterDeathTest, StopKeepsCompleteBlocksOnly) {
  struct Case {
    std::size_t bytes;
    std::size_t on_disk;
  };
  for (Case c : {Case{1000, 896}, Case{100, 0}, Case{128000, 128000}, Case{100000, 99968}}) {
    testing_util::TempDir dir;
    std::string path = (dir / "out").string();
    EXPECT_EXIT(WriteThenStop(path, c.bytes, -1), ::testing::ExitedWithCode(2), "");
    EXPECT_EQ(testing_util::ReadFile(path).size(), c.on_disk) << c.bytes << " bytes written";
  }
}

TEST(TextWriterDeathTest, FullDiskStopsWith101) {
  testing_util::TempDir dir;
  std::string path = (dir / "out").string();
  EXPECT_EXIT(WriteThenStop(path, 200000, 0), ::testing::ExitedWithCode(101), "");
  EXPECT_EQ(testing_util::ReadFile(path).size(), 0u);
}

TEST(DosError, MapsOsErrorsToDosNumbers) {
  struct Case {
    int os;
    dos::Op op;
    int dos;
  };
  const Case kCases[] = {
      {ENOENT, dos::Op::kOpen, 2},       {ENOTDIR, dos::Op::kOpen, 3},
      {ENAMETOOLONG, dos::Op::kOpen, 3}, {EMFILE, dos::Op::kOpen, 4},
      {ENFILE, dos::Op::kCreate, 4},     {EACCES, dos::Op::kOpen, 5},
      {EPERM, dos::Op::kCreate, 5},      {EISDIR, dos::Op::kCreate, 5},
      {EROFS, dos::Op::kCreate, 5},      {ENOSPC, dos::Op::kWrite, 101},
      {EDQUOT, dos::Op::kWrite, 101},    {EFBIG, dos::Op::kWrite, 101},
      {EIO, dos::Op::kRead, 161},        {EIO, dos::Op::kWrite, 160},
      {ENXIO, dos::Op::kOpen, 152},      {EINVAL, dos::Op::kRead, 100},
      {EINVAL, dos::Op::kWrite, 101},    {EBADF, dos::Op::kRead, 6},
  };
  for (const Case& c : kCases) EXPECT_EQ(dos::DosError(c.os, c.op), c.dos) << "errno " << c.os;
  testing_util::TempDir dir;
  EXPECT_EQ(dos::DosError(ENOENT, dos::Op::kOpen, (dir / "none").c_str()), 2);
  EXPECT_EQ(dos::DosError(ENOENT, dos::Op::kOpen, (dir / "nodir/none").c_str()), 3);
}

}  // namespace
