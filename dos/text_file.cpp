// Line reading and block-buffered line writing over any byte source and sink.
#include "text_file.h"

#include <cstring>
#include <iterator>

#include "runtime_platform.h"

namespace dos {
namespace {

constexpr Byte kCR = 0x0D, kLF = 0x0A, kEndMark = TextReader::kEndMark;

// The bytes that end the plain run of a line, in the order of TextReader::next_stop_.
constexpr Byte kLineStops[] = {kCR, kLF, kEndMark};
static_assert(std::size(kLineStops) == 3, "one remembered position for each");

}  // namespace

bool TextReader::Refill(Op op) {
  Wait wait(Wait::kRunning);
  while (!at_eof_) {
    // The count drawn first may itself have been cut short by the break. A read that
    // shows nothing on the screen (the search for the document's start) and never waits
    // (a disk file, a busy pipe) notices Ctrl-Break here all the same.
    BeforeInputWait();
    if (wait.GiveUp()) Break();
    long n = source_.Read(buf_, kBufferSize);
    if (n > 0) {
      pos_ = 0;
      end_ = static_cast<std::size_t>(n);
      for (std::size_t& stop : next_stop_) stop = kUnknown;
      return true;
    }
    if (n == 0) {
      at_eof_ = true;
    } else if (n != -kInterrupted) {
      RunError(DosError(static_cast<int>(-n), op), op);
    }
  }
  return false;
}

// The position of the first line stop at or after pos_ in the buffer, or end_.
std::size_t TextReader::NextStop() {
  std::size_t first = end_;
  for (std::size_t k = 0; k < std::size(kLineStops); ++k) {
    std::size_t& stop = next_stop_[k];
    if (stop == kUnknown || stop < pos_) {
      const void* hit = std::memchr(buf_ + pos_, kLineStops[k], end_ - pos_);
      stop = hit ? static_cast<std::size_t>(static_cast<const Byte*>(hit) - buf_) : end_;
    }
    first = std::min(first, stop);
  }
  return first;
}

std::size_t TextReader::ReadInto(Byte* dst, std::size_t cap) {
  std::size_t len = 0;
  while (Fill(Op::kRead)) {
    std::size_t p = NextStop();
    std::size_t take = std::min(p - pos_, cap - len);
    std::memcpy(dst + len, buf_ + pos_, take);
    len += take;
    pos_ += take;
    if (pos_ < p) break;  // the string is full and the line goes on: the rest is the next line
    if (p == end_) continue;
    Byte c = buf_[pos_];
    if (c == kEndMark) break;
    ++pos_;
    if (c == kCR && Fill(Op::kRead) && buf_[pos_] == kLF) ++pos_;
    break;
  }
  return len;
}

void TextReader::Remember(bool on) {
  if (int rc = source_.Remember(on); rc < 0) RunError(DosError(-rc, Op::kRead), Op::kRead);
}

void TextReader::Rewind() {
  if (int rc = source_.Rewind(); rc < 0) RunError(DosError(-rc, Op::kRead), Op::kRead);
  pos_ = end_ = 0;
  for (std::size_t& stop : next_stop_) stop = kUnknown;
  at_eof_ = false;
}

void TextReader::Close() {
  if (int rc = source_.Close(); rc < 0) RunError(DosError(-rc, Op::kClose), Op::kClose);
}

TextWriter::TextWriter(ByteSink& sink) : sink_(sink) {
  AddStopHook(*this);
}

TextWriter::~TextWriter() {
  RemoveStopHook(*this);
}

// A line that fills the buffer: whatever fills it goes out, the rest starts the next batch.
void TextWriter::WriteLineAtBufferEnd(Bytes line) {
  Put(line.data(), line.size());
  EndLine();
}

void TextWriter::Put(const Byte* p, std::size_t n) {
  while (n) {
    std::size_t m = std::min(n, kBufferSize - used_);
    std::memcpy(buf_ + used_, p, m);
    used_ += m;
    p += m;
    n -= m;
    if (used_ == kBufferSize) Drain(kBufferSize);
  }
}

// Writes the first n buffered bytes and keeps the rest at the front of the buffer.
void TextWriter::Drain(std::size_t n) {
  Wait wait(Wait::kRunning);
  while (sent_ < n) {
    // Only a pipe or a device makes a write wait, for a reader that may never come back.
    // What it took stays taken; the stop's flush offers it the complete blocks after that.
    if (wait.GiveUp()) Break();
    long w = sink_.Write(buf_ + sent_, n - sent_);
    if (w == -kInterrupted) continue;
    if (w <= 0) {
      failed_ = true;
      int err = w < 0 ? static_cast<int>(-w) : kDiskFull;
      RunError(DosError(err, Op::kWrite), Op::kWrite);
    }
    sent_ += static_cast<std::size_t>(w);
    written_ += static_cast<unsigned long long>(w);
  }
  std::memmove(buf_, buf_ + n, used_ - n);
  used_ -= n;
  sent_ = 0;
}

void TextWriter::Close() {
  if (used_) Drain(used_);
  RemoveStopHook(*this);
  if (int rc = sink_.Close(); rc < 0) RunError(DosError(-rc, Op::kClose), Op::kClose);
}

void TextWriter::AtStop(bool) {
  // The output is not closed at a stop; what DOS had put on disk are its complete blocks,
  // counted from the start of the output. A reader that takes nothing more is given up.
  if (failed_) return;
  unsigned long long end = (written_ + (used_ - sent_)) / kBlock * kBlock;
  if (end <= written_) return;
  const Byte* p = buf_ + sent_;
  std::size_t left = static_cast<std::size_t>(end - written_);
  Wait wait(Wait::kStopping);
  while (left && !wait.GiveUp()) {
    long w = sink_.Write(p, left);
    if (w == -kInterrupted) continue;
    if (w <= 0) return;
    wait.Moved();
    p += w;
    left -= static_cast<std::size_t>(w);
  }
}

}  // namespace dos
