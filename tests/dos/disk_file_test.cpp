// A pipe read again: what a look ahead took is given back, however many looks there are
// and wherever each one stops.
#include "disk_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <thread>

#include "test_util.h"

namespace {

std::string Lines(int from, int to) {
  std::string s;
  for (int i = from; i <= to; ++i) s += "line " + std::to_string(i) + "\r\n";
  return s;
}

// Reads n lines (all when n < 0) and gives them back with CR LF.
std::string Read(dos::TextReader& in, int n) {
  std::string s;
  for (; n != 0 && !in.AtEnd(); --n) {
    std::span<dos::Byte> l = in.ReadLine(dos::kLineSize);
    s.append(reinterpret_cast<const char*>(l.data()), l.size()).append("\r\n");
  }
  return s;
}

TEST(DiskFile, PipeReadAgainAfterEachLook) {
  // Lines read by the first look, then by the second before Rewind; the second look
  // stops inside what the first one kept, at its end, or after it.
  constexpr int kTotal = 30000;  // a few reader batches
  const std::string all = Lines(1, kTotal);
  for (int second : {0, 5, kTotal - 1, kTotal}) {
    for (int first : {kTotal, 3}) {
      testing_util::TempDir dir;
      const std::string fifo = (dir / "pipe").string();
      ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
      std::thread writer([&] { testing_util::WriteFile(fifo, all); });
      dos::DiskFile file;
      file.OpenRead(fifo);
      auto owned = std::make_unique<dos::TextReader>(file);  // large: not on the stack
      dos::TextReader& reader = *owned;
      reader.Remember(true);
      EXPECT_EQ(Read(reader, first), Lines(1, first));
      reader.Rewind();
      reader.Remember(true);
      EXPECT_EQ(Read(reader, second), Lines(1, second));
      reader.Rewind();
      reader.Remember(false);
      EXPECT_EQ(Read(reader, -1), all) << "looks of " << first << " and " << second << " lines";
      reader.Close();
      writer.join();
    }
  }
}

}  // namespace
