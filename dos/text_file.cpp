// Line reading and block-buffered line writing over any byte source and sink.
#include "text_file.h"

#include <array>
#include <cstring>

#include "runtime_platform.h"

namespace dos {
namespace {

constexpr Byte kCR = 0x0D, kLF = 0x0A, kEndMark = 0x1A;

// Bytes that end the plain run of a line.
constexpr std::array<bool, 256> kLineStop = [] {
  std::array<bool, 256> t{};
  t[kCR] = t[kLF] = t[kEndMark] = true;
  return t;
}();

}  // namespace

bool TextReader::Fill(Op op) {
  if (pos_ < end_) return true;
  while (!at_eof_) {
    long n = source_.Read(buf_, kBufferSize);
    if (n > 0) {
      pos_ = 0;
      end_ = static_cast<std::size_t>(n);
      return true;
    }
    if (n == 0) {
      at_eof_ = true;
    } else if (n == -kInterrupted) {
      PollBreak();
    } else {
      RunError(DosError(static_cast<int>(-n), op), op);
    }
  }
  return false;
}

bool TextReader::AtEnd() {
  return !Fill(Op::kEndTest) || buf_[pos_] == kEndMark;
}

std::size_t TextReader::ReadInto(Byte* dst, std::size_t cap) {
  std::size_t len = 0;
  while (Fill(Op::kRead)) {
    std::size_t p = pos_;
    while (p < end_ && !kLineStop[buf_[p]]) ++p;
    std::size_t take = std::min(p - pos_, cap - len);
    std::memcpy(dst + len, buf_ + pos_, take);
    len += take;
    pos_ = p;
    if (p == end_) continue;
    Byte c = buf_[pos_];
    if (c == kEndMark) break;
    ++pos_;
    if (c == kCR && Fill(Op::kRead) && buf_[pos_] == kLF) ++pos_;
    break;
  }
  return len;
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

void TextWriter::WriteLine(Bytes line) {
  static constexpr Byte kEnd[2] = {kCR, kLF};
  if (used_ + line.size() + 2 <= kBufferSize) {  // the common case: one copy
    std::memcpy(buf_ + used_, line.data(), line.size());
    used_ += line.size();
    buf_[used_++] = kCR;
    buf_[used_++] = kLF;
    if (used_ == kBufferSize) Drain(kBufferSize);
    return;
  }
  Put(line.data(), line.size());
  Put(kEnd, 2);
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
  std::size_t done = 0;
  while (done < n) {
    long w = sink_.Write(buf_ + done, n - done);
    if (w == -kInterrupted) continue;
    if (w <= 0) {
      failed_ = true;
      int err = w < 0 ? static_cast<int>(-w) : kDiskFull;
      RunError(DosError(err, Op::kWrite), Op::kWrite);
    }
    done += static_cast<std::size_t>(w);
  }
  std::memmove(buf_, buf_ + n, used_ - n);
  used_ -= n;
}

void TextWriter::Close() {
  if (used_) Drain(used_);
  RemoveStopHook(*this);
  if (int rc = sink_.Close(); rc < 0) RunError(DosError(-rc, Op::kClose), Op::kClose);
}

void TextWriter::AtStop(bool) {
  // The output is not closed at a stop; what DOS had put on disk are its complete blocks.
  if (failed_) return;
  std::size_t whole = used_ / kBlock * kBlock;
  for (std::size_t done = 0; done < whole;) {
    long w = sink_.Write(buf_ + done, whole - done);
    if (w == -kInterrupted) continue;
    if (w <= 0) return;
    done += static_cast<std::size_t>(w);
  }
}

}  // namespace dos
