// Line reading and block-buffered line writing over any byte source and sink.
#include "text_file.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "byte_flags.h"
#include "runtime_platform.h"

namespace dos {
namespace {

constexpr Byte kCR = 0x0D, kLF = 0x0A, kEndMark = TextReader::kEndMark;

// The bytes that end the plain run of a line.
constexpr Byte kLineStops[] = {kCR, kLF, kEndMark};

// 1 for a line stop, else 0.
constexpr Byte IsLineStop(Byte c) {
  return OneOf(c, kLineStops);
}

// The LFs among n bytes: in pieces of a fixed size whose counts fit in a byte, which vector
// registers add many at a time, and the rest one by one.
std::size_t CountLf(const Byte* p, std::size_t n) {
  constexpr std::size_t kPiece = 240;  // 15 vector registers of 16 bytes: at most 255
  std::size_t count = 0, i = 0;
  for (; i + kPiece <= n; i += kPiece) {
    Byte piece = 0;
    for (std::size_t k = 0; k < kPiece; ++k) piece += p[i + k] == kLF;
    count += piece;
  }
  for (; i < n; ++i) count += p[i] == kLF;
  return count;
}

// The wait of a read or a write of the running program, for a source or a sink that may
// wait: cutting waits short costs a timer's system calls on some platforms, twice a batch.
// Ctrl-Break ends the others between their calls all the same.
class RunningWait {
 public:
  explicit RunningWait(bool waits) {
    if (waits) wait_.emplace(Wait::kRunning);
  }
  bool GiveUp() { return wait_ ? wait_->GiveUp() : BreakPending(); }

 private:
  std::optional<Wait> wait_;
};

}  // namespace

bool TextReader::ReadMore(Op op) {
  const bool waits = source_.Waits();
  RunningWait wait(waits);
  while (!at_eof_) {
    // Before a read that may wait, the screen shows the count it holds back (a disk file's
    // reads never wait: a drawing at each batch would be a write to the terminal a batch).
    // That drawing may itself have been cut short by the break, and a read that shows
    // nothing and never waits notices Ctrl-Break here all the same.
    if (waits) BeforeInputWait();
    if (wait.GiveUp()) Break();
    // What is left unread moves to the front only when the batch would not fit behind it;
    // it is less than a line.
    if (pos_ == end_) {
      pos_ = end_ = 0;
    } else if (kBufferSize - end_ < kReadSize) {
      std::memmove(buf_, buf_ + pos_, end_ - pos_);
      end_ -= pos_;
      pos_ = 0;
    }
    long n = Pull(buf_ + end_, kReadSize);
    if (n > 0) {
      end_ += static_cast<std::size_t>(n);
      return true;
    }
    if (n == 0) {
      at_eof_ = true;
    } else if (n != -kInterrupted) {
      FileError(op, source_.Name(), static_cast<int>(-n));
    }
  }
  return false;
}

// The position of the first line stop at or after from, or end_: a block at a time, the
// block's flags in vector registers. A block may reach into the slack after end_, whose
// bytes are left from earlier batches; a stop there counts as none.
std::size_t TextReader::FindStop(std::size_t from) const {
  constexpr std::size_t kBlock = 32;
  static_assert(kBlock <= kSlack);
  for (std::size_t at = from; at < end_; at += kBlock) {
    Byte stop[kBlock];
    for (std::size_t i = 0; i < kBlock; ++i) stop[i] = IsLineStop(buf_[at + i]);
    if (std::size_t k = FirstSetOf(stop); k < kBlock) return std::min(at + k, end_);
  }
  return end_;
}

// The position of the first byte at or after from where the lines stop being CR LF lines,
// or a position at or after to: a CR not followed by LF, a byte other than CR followed by
// LF, or 0x1A. Each byte is paired with the next, which past end_ is stale; a caller that
// takes only whole lines before the position is not misled by it.
std::size_t TextReader::FindUnpaired(std::size_t from, std::size_t to) const {
  constexpr std::size_t kBlock = 32;
  static_assert(kBlock <= kSlack);  // a block's last byte is paired with one past it
  for (std::size_t at = from; at < to; at += kBlock) {
    Byte unpaired[kBlock];
    for (std::size_t i = 0; i < kBlock; ++i) {
      const Byte* p = buf_ + at + i;
      unpaired[i] = ((p[0] == kCR) != (p[1] == kLF)) | (p[0] == kEndMark);
    }
    if (std::size_t k = FirstSetOf(unpaired); k < kBlock) return at + k;
  }
  return to;
}

TextReader::Lines TextReader::ReadCrLfLines(std::size_t max) {
  if (lf_pending_) SkipLf();
  cut_ = false;
  // No line of a run is longer than a line's store.
  const std::size_t to = pos_ + std::min({max, kLineSize + 2, end_ - pos_});
  // An LF first is a line end of its own (the LF of a CR LF goes with its CR).
  if (pos_ == to || buf_[pos_] == kLF) return {};
  // Back from the first byte that breaks the pairs to the last LF before it or on it: the
  // lines up to there are whole and each ends in CR LF.
  std::size_t end = std::min(FindUnpaired(pos_, to), to - 1) + 1;
  while (end > pos_ && buf_[end - 1] != kLF) --end;
  const std::size_t count = CountLf(buf_ + pos_, end - pos_);
  return {Take(end - pos_), count};
}

std::span<Byte> TextReader::ReadLine(std::size_t cap) {
  if (lf_pending_) SkipLf();
  std::size_t scanned = pos_;  // no stop before this position
  cut_ = false;
  for (;;) {
    std::size_t stop = FindStop(scanned);
    std::size_t n = stop - pos_;
    // Longer than cap: the rest is the next line. (A line of exactly cap bytes still takes
    // its line end, once the next batch shows whether one follows.)
    if (n > cap) {
      cut_ = true;
      return Take(cap);
    }
    if (stop < end_) {
      std::span<Byte> line = Take(n);
      Byte c = buf_[pos_];
      if (c == kEndMark) return line;  // never consumed
      ++pos_;
      if (c == kCR) {
        if (pos_ < end_) {
          pos_ += buf_[pos_] == kLF;
        } else {
          lf_pending_ = true;
        }
      }
      return line;
    }
    std::size_t offset = n;
    if (!ReadMore(Op::kRead)) return Take(n);  // a last line without a line end
    scanned = pos_ + offset;
  }
}

bool TextReader::Skip(Bytes prefix) {
  if (lf_pending_) SkipLf();
  for (;;) {
    const std::size_t have = std::min(end_ - pos_, prefix.size());
    if (Bytes(buf_ + pos_, have) != prefix.substr(0, have)) return false;
    if (have == prefix.size()) {
      pos_ += have;
      return true;
    }
    if (!ReadMore(Op::kRead)) return false;
  }
}

void TextReader::SkipLf() {
  lf_pending_ = false;
  if (Fill(Op::kRead) && buf_[pos_] == kLF) ++pos_;
}

long TextReader::Pull(Byte* to, std::size_t n) {
  if (replaying_) {
    if (replay_at_ < held_size_) {
      const std::size_t at = replay_at_ % kHeldPiece;
      n = std::min({n, held_size_ - replay_at_, kHeldPiece - at});
      std::memcpy(to, held_[replay_at_ / kHeldPiece].get() + at, n);
      replay_at_ += n;
      return static_cast<long>(n);
    }
    replaying_ = false;  // all of it given again: the input goes on where it was
    if (!holding_) DropHeld();
  }
  if (holding_) {
    if (held_size_ == kHoldLimit) {
      look_cut_ = true;
      return 0;
    }
    n = std::min(n, kHoldLimit - held_size_);
  }
  const long r = source_.Read(to, n);
  for (std::size_t done = 0; holding_ && r > 0 && done < static_cast<std::size_t>(r);) {
    if (held_size_ % kHeldPiece == 0) held_.push_back(std::make_unique<Byte[]>(kHeldPiece));
    const std::size_t at = held_size_ % kHeldPiece;
    const std::size_t m = std::min(static_cast<std::size_t>(r) - done, kHeldPiece - at);
    std::memcpy(held_.back().get() + at, to + done, m);
    held_size_ += m;
    done += m;
  }
  return r;
}

void TextReader::DropHeld() {
  held_.clear();
  held_.shrink_to_fit();
  held_size_ = replay_at_ = 0;
}

void TextReader::Remember(bool on) {
  const int rc = source_.Remember(on);
  if (rc < 0) FileError(Op::kRead, source_.Name(), -rc);
  if (on) {
    keeps_ = keeps_ || rc == ByteSource::kCannotSeek;
    holding_ = keeps_;
  } else {
    holding_ = false;
    if (!replaying_) DropHeld();
  }
}

void TextReader::Rewind() {
  if (keeps_) {
    replaying_ = held_size_ > 0;
    replay_at_ = 0;
  } else if (int rc = source_.Rewind(); rc < 0) {
    FileError(Op::kRead, source_.Name(), -rc);
  }
  pos_ = end_ = 0;
  at_eof_ = false;
  lf_pending_ = false;
}

void TextReader::Close() {
  if (int rc = source_.Close(); rc < 0) FileError(Op::kClose, source_.Name(), -rc);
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
  RunningWait wait(sink_.Waits());
  while (sent_ < n) {
    // Only a pipe or a device makes a write wait, for a reader that may never come back.
    // What it took stays taken; the stop's flush offers it the complete blocks after that.
    if (wait.GiveUp()) Break();
    long w = sink_.Write(buf_ + sent_, n - sent_);
    if (w == -kInterrupted) continue;
    if (w <= 0) {
      failed_ = true;
      int err = w < 0 ? static_cast<int>(-w) : kDiskFull;
      FileError(Op::kWrite, sink_.Name(), err);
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
  if (int rc = sink_.Close(); rc < 0) FileError(Op::kClose, sink_.Name(), -rc);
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
