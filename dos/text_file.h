// Text files as the filters see them: lines read into short strings, lines written with
// CR LF, and every failure a run-time error stop.
//
// A line ends at CR, at CR LF and at a lone LF; 0x1A ends the input and is never consumed;
// a last line without a line end is a line; a line longer than the string is read as
// several lines, the string's length each but the last, so that no byte is lost. Output goes to
// disk in whole 128-byte blocks, so at a stop every complete block is there and only the partial
// tail is lost.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime.h"
#include "short_string.h"

namespace dos {

// SW writes a paragraph as one line: a line of either filter, as read and as converted,
// holds up to this many bytes, and a longer input line is read as several lines.
inline constexpr std::size_t kLineSize = 65535;

// Where a text file's bytes come from. Read gives the number of bytes read, 0 at the end,
// or minus the OS error number (minus kInterrupted when a wait was cut short: see Wait).
class ByteSource {
 public:
  virtual long Read(Byte* buf, std::size_t n) = 0;
  virtual int Close() { return 0; }
  // Reading again from the first byte, for a reader that has looked ahead in vain: Remember
  // comes before the first read, and Rewind goes back to where it found the source. Both
  // give 0 or minus the OS error number; Remember(true) gives kCannotSeek where the source
  // cannot go back (a pipe, a terminal, a device), and the reader keeps what it reads itself.
  static constexpr int kCannotSeek = 1;
  virtual int Remember(bool) { return 0; }
  virtual int Rewind() { return -1; }
  // For a terminal, whether what is typed there is UTF-8, as its locale says; nothing for
  // any other source, whose bytes tell it.
  virtual std::optional<bool> TypedAsUtf8() const { return std::nullopt; }
  // The name that an error line gives; empty for the standard input.
  virtual std::string_view Name() const { return {}; }
  // Whether a read may wait for a peer (a pipe, a FIFO, a terminal), and so is cut short
  // at Ctrl-Break; a disk file's read ends by itself.
  virtual bool Waits() const { return true; }

 protected:
  ~ByteSource() = default;
};

// Where a text file's bytes go. Write gives the number of bytes written or minus the OS
// error number (minus kInterrupted as for Read); Close gives 0 or minus the OS error number.
class ByteSink {
 public:
  virtual long Write(const Byte* buf, std::size_t n) = 0;
  virtual int Close() { return 0; }
  // The name that an error line gives; empty for the standard output.
  virtual std::string_view Name() const { return {}; }
  // Whether a write may wait for a peer, as for ByteSource.
  virtual bool Waits() const { return true; }

 protected:
  ~ByteSink() = default;
};

class TextReader final {
 public:
  static constexpr Byte kEndMark = 0x1A;  // Ctrl-Z: the input ends before it
  // Bytes readable after the end of every line handed over (they are not the line's), so
  // that a caller may take a block at a time without a bounds test.
  static constexpr std::size_t kSlack = 64;

  explicit TextReader(ByteSource& source) : source_(source) {}
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  // True when no byte is left or the next byte is 0x1A.
  bool AtEnd() {
    if (lf_pending_) SkipLf();
    return (pos_ == end_ && !Fill(Op::kEndTest)) || buf_[pos_] == kEndMark;
  }

  // Reads the next line, or its next cap bytes (cap at most kLineSize), and gives it as
  // a view into the reader's buffer, good until the next ReadLine or AtEnd. At the end of
  // the input it gives an empty line.
  std::span<Byte> ReadLine(std::size_t cap);
  // True when the line last read was cut at cap: more of that same line comes next.
  bool LineCut() const { return cut_; }
  // Takes the bytes of prefix where the input goes on with them, reading no more than it
  // takes to tell; gives false, and takes nothing, where it does not.
  bool Skip(Bytes prefix);
  // The whole lines at the read position that end in CR LF, as many as follow one another
  // in the buffer and fit in max bytes with their line ends: their bytes as they stand,
  // line ends included, and how many lines they are, the same lines that ReadLine would
  // give one by one. None where the next line ends otherwise, is longer than a line's
  // store or is not whole in the buffer yet; ReadLine takes that one. Good until the next
  // read, like ReadLine's view.
  struct Lines {
    std::span<Byte> bytes;
    std::size_t count = 0;
  };
  Lines ReadCrLfLines(std::size_t max);
  // The same into a string of its own.
  template <std::size_t N>
  void ReadLine(ShortString<N>& line) {
    static_assert(N <= kLineSize);
    std::span<Byte> l = ReadLine(N);
    line.Assign(Bytes(l.data(), l.size()));
  }

  // Remember(true) before the first read lets Rewind go back to the first byte; Remember
  // (false) lets what was kept for that go. Of a source that cannot go back, the reader
  // holds what it reads meanwhile in memory, up to kHoldLimit: there the input reads as
  // ended until Rewind (a look goes no further), and after Rewind the reading goes on past
  // it, so that nothing held grows without bound and no byte is lost.
  static constexpr std::size_t kHoldLimit = std::size_t{16} << 20;
  void Remember(bool on);
  void Rewind();
  // True once a look ahead has stopped at kHoldLimit, before the end of the input.
  bool LookCut() const { return look_cut_; }
  std::optional<bool> TypedAsUtf8() const { return source_.TypedAsUtf8(); }

  void Close();

 private:
  // True when a byte is there to read, reading the next batch when the buffer is used up.
  bool Fill(Op op) { return pos_ < end_ || ReadMore(op); }
  // Reads the next batch behind what is left unread, which stays in one piece; false at
  // the end of the input.
  bool ReadMore(Op op);
  // The next bytes: again what is held, after Rewind, then the source's, held where a look
  // needs them. Gives what Read gives.
  long Pull(Byte* to, std::size_t n);
  void DropHeld();
  std::size_t FindStop(std::size_t from) const;
  std::size_t FindUnpaired(std::size_t from, std::size_t to) const;
  // The LF of a CR LF whose CR ended the buffer, looked for when the next read comes.
  void SkipLf();
  std::span<Byte> Take(std::size_t n) {
    std::span<Byte> line(buf_ + pos_, n);
    pos_ += n;
    return line;
  }

  static constexpr std::size_t kReadSize = 64 * 1024;
  // Room for a whole line that has begun before the next batch, and the batch.
  static constexpr std::size_t kBufferSize = kLineSize + kReadSize;
  ByteSource& source_;
  std::size_t pos_ = 0, end_ = 0;
  bool at_eof_ = false;
  bool lf_pending_ = false;
  bool cut_ = false;
  // What is held of a source that cannot go back, in pieces of kHeldPiece from its first
  // byte; where the bytes given again after Rewind are.
  static constexpr std::size_t kHeldPiece = std::size_t{1} << 20;
  std::vector<std::unique_ptr<Byte[]>> held_;
  std::size_t held_size_ = 0, replay_at_ = 0;
  bool keeps_ = false;      // the reader holds what it reads, for want of a source that seeks
  bool holding_ = false;    // new bytes from the source are held
  bool replaying_ = false;  // the held bytes come first
  bool look_cut_ = false;
  Byte buf_[kBufferSize + kSlack];
};

class TextWriter final : StopHook {
 public:
  static constexpr std::size_t kBlock = 128;

  explicit TextWriter(ByteSink& sink);
  ~TextWriter();
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  // Writes text with no line end: a line too long for one string goes out in pieces.
  void Write(Bytes text) { Put(text.data(), text.size()); }
  void EndLine() { Put(kLineEnd + lf_only_, 2 - lf_only_); }
  // Lines end in LF alone from here on, as text outside DOS does; CR LF until then.
  void UseLfLineEnds() { lf_only_ = 1; }

  // Writes line and its line end.
  void WriteLine(Bytes line) {
    if (used_ + line.size() + 2 < kBufferSize) {  // the common case: one copy, no drain
      std::memcpy(buf_ + used_, line.data(), line.size());
      used_ += line.size();
      buf_[used_] = 0x0D;  // overwritten by the LF where lines end in LF alone
      used_ += 1 - lf_only_;
      buf_[used_++] = 0x0A;
      return;
    }
    WriteLineAtBufferEnd(line);
  }
  // Room for n bytes at the end of the buffer, for a caller to fill in place and hand over
  // with Commit; null when less is left, and the caller goes by Write, which drains the
  // buffer where it always does.
  Byte* Room(std::size_t n) { return kBufferSize - used_ > n ? buf_ + used_ : nullptr; }
  // How much room is left before the buffer is drained: Room(n) gives it for every n below.
  std::size_t RoomLeft() const { return kBufferSize - used_; }
  void Commit(std::size_t n) { used_ += n; }
  void Close();

 private:
  static constexpr Byte kLineEnd[2] = {0x0D, 0x0A};
  void WriteLineAtBufferEnd(Bytes line);
  void Put(const Byte* p, std::size_t n);
  void Drain(std::size_t n);
  void AtStop(bool breaking) override;

  // A multiple of the block size, so that a full buffer is always whole blocks.
  static constexpr std::size_t kBufferSize = 512 * kBlock;
  ByteSink& sink_;
  std::size_t used_ = 0;
  std::size_t sent_ = 0;            // the front of the buffer that a drain cut short has written
  unsigned long long written_ = 0;  // bytes the sink has taken
  bool failed_ = false;
  std::size_t lf_only_ = 0;  // 1 where a line ends in LF alone, else 0
  Byte buf_[kBufferSize];
};

}  // namespace dos
