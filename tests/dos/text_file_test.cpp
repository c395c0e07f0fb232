// Text files: the line rules on every split of the input, and what reaches the disk when a
// run stops.
#include "text_file.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "memory_file.h"
#include "test_util.h"

namespace {

using testing_util::Hex;

// Hands out its bytes at most chunk at a time, so that line ends fall on buffer edges.
class ChunkSource final : public dos::ByteSource {
 public:
  ChunkSource(std::string data, std::size_t chunk) : data_(std::move(data)), chunk_(chunk) {}
  long Read(dos::Byte* buf, std::size_t n) override {
    n = std::min({n, chunk_, data_.size() - pos_});
    std::memcpy(buf, data_.data() + pos_, n);
    pos_ += n;
    return static_cast<long>(n);
  }

 private:
  std::string data_;
  std::size_t chunk_, pos_ = 0;
};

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

TEST(TextWriter, EndsEveryLineWithCrLfAcrossBuffers) {
  dos::MemorySink sink;
  std::string expected;
  {
    auto out = std::make_unique<dos::TextWriter>(sink);
    for (int i = 0; i < 5000; ++i) {
      std::string line(static_cast<std::size_t>(i % 255), static_cast<char>('a' + i % 26));
      out->WriteLine(dos::AsBytes(line));
      expected += line + "\r\n";
    }
    out->Close();
  }
  EXPECT_EQ(sink.data.size(), expected.size());
  EXPECT_TRUE(sink.data == expected);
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
