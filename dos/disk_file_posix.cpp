// Files by name on a POSIX system.
#include <errno.h>
#include <fcntl.h>
#include <langinfo.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

#include "disk_file.h"

namespace dos {
namespace {

int Fd(long long handle) {
  return static_cast<int>(handle);
}

// open(2), again after a signal: opening a FIFO waits for its other end, and Ctrl-Break
// ends that wait as a break, not as a failure to open.
int OpenFile(const char* path, int flags) {
  Wait wait(Wait::kRunning);
  for (;;) {
    if (wait.GiveUp()) Break();
    int fd = ::open(path, flags, 0666);
    if (fd >= 0 || errno != EINTR) return fd;
  }
}

// A pipe takes a write of at most PIPE_BUF bytes whole or not at all. Written in such
// pieces, what a pipe or a FIFO has taken when a break ends the run is complete blocks.
static_assert(PIPE_BUF % TextWriter::kBlock == 0);

bool IsPipe(int fd) {
  struct stat st;
  return ::fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode);
}

// A regular file's reads and writes end by themselves; anything else may wait for a peer.
bool MayWait(int fd) {
  struct stat st;
  return !(::fstat(fd, &st) == 0 && S_ISREG(st.st_mode));
}

// A directory is no text file, whether it is named or handed over as standard input.
void RefuseDirectory(int fd, std::string_view name) {
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) FileError(Op::kOpen, name, EISDIR);
}

// The input itself, reached by another name or as the standard output.
bool SameFile(const struct stat& in, const struct stat& out) {
  return in.st_dev == out.st_dev && in.st_ino == out.st_ino;
}

constexpr std::string_view kIsInput = "it is the input file itself";

// A failed write ends the output. A short write before it (a file-size limit, a quota in
// bytes) may have put part of a block on the disk, where only complete blocks belong.
void DropPartialBlock(int fd) {
  off_t at = ::lseek(fd, 0, SEEK_CUR);
  if (at > 0 && at % TextWriter::kBlock != 0)
    (void)!::ftruncate(fd, at / TextWriter::kBlock * TextWriter::kBlock);
}

// An unnamed file for scratch data, gone when it is closed.
int ScratchFile() {
  const char* dir = std::getenv("TMPDIR");
  std::string path = std::string(dir && *dir ? dir : "/tmp") + "/cyr-kept-XXXXXX";
  int fd = ::mkstemp(path.data());
  if (fd >= 0) ::unlink(path.c_str());
  return fd;
}

// Writes all n bytes, again after a signal.
bool WriteAll(int fd, const Byte* p, std::size_t n) {
  while (n) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

}  // namespace

DiskFile::~DiskFile() {
  if (owned_ && handle_ >= 0) ::close(Fd(handle_));
  if (kept_ >= 0) ::close(Fd(kept_));
  if (replay_ >= 0) ::close(Fd(replay_));
}

void DiskFile::OpenRead(std::string_view name) {
  if (name.empty()) {
    RefuseDirectory(STDIN_FILENO, name);
    handle_ = STDIN_FILENO;
    waits_ = MayWait(STDIN_FILENO);
    return;
  }
  name_ = name;
  int fd = OpenFile(name_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) FileError(Op::kOpen, name_, errno);
  RefuseDirectory(fd, name_);
  handle_ = fd;
  owned_ = true;
  waits_ = MayWait(fd);
}

void DiskFile::Create(std::string_view name, const DiskFile* guard) {
  name_ = name;
  struct stat in, out;
  bool guarded = guard && guard->handle_ >= 0 && ::fstat(Fd(guard->handle_), &in) == 0;
  if (name.empty()) {
    // A regular file only: a terminal or a pipe may well be both.
    if (guarded && ::fstat(STDOUT_FILENO, &out) == 0 && S_ISREG(out.st_mode) && SameFile(in, out))
      FileError(Op::kCreate, name_, 5, kIsInput);
    handle_ = STDOUT_FILENO;
    pipe_ = IsPipe(STDOUT_FILENO);
    waits_ = MayWait(STDOUT_FILENO);
    return;
  }
  if (guarded && ::stat(name_.c_str(), &out) == 0 && SameFile(in, out))
    FileError(Op::kCreate, name_, 5, kIsInput);
  int fd = OpenFile(name_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC);
  if (fd < 0) FileError(Op::kCreate, name_, errno);
  handle_ = fd;
  owned_ = true;
  pipe_ = IsPipe(fd);
  waits_ = MayWait(fd);
}

long DiskFile::Read(Byte* buf, std::size_t n) {
  ssize_t r = 0;
  if (replay_ >= 0) {
    r = ::read(Fd(replay_), buf, n);
    if (r == 0) {
      ::close(Fd(replay_));  // all of it read again: the input goes on where it was
      replay_ = -1;
    }
  }
  if (replay_ < 0) r = ::read(Fd(handle_), buf, n);
  if (r < 0) return -errno;
  if (kept_ >= 0 && !WriteAll(Fd(kept_), buf, static_cast<std::size_t>(r))) return -errno;
  return static_cast<long>(r);
}

int DiskFile::Remember(bool on) {
  if (kept_ >= 0) ::close(Fd(kept_));
  kept_ = start_ = -1;
  if (!on) return 0;
  struct stat st;
  if (::fstat(Fd(handle_), &st) == 0 && S_ISREG(st.st_mode)) {
    start_ = ::lseek(Fd(handle_), 0, SEEK_CUR);
    if (start_ >= 0) return 0;
  }
  int fd = ScratchFile();
  if (fd < 0) return -errno;
  kept_ = fd;
  return 0;
}

int DiskFile::Rewind() {
  if (start_ >= 0) return ::lseek(Fd(handle_), start_, SEEK_SET) < 0 ? -errno : 0;
  if (kept_ < 0) return -ESPIPE;
  // A replay that a second look began before it was done: its rest follows what was kept.
  if (replay_ >= 0) {
    Byte rest[4096];
    ssize_t r;
    while ((r = ::read(Fd(replay_), rest, sizeof rest)) > 0)
      if (!WriteAll(Fd(kept_), rest, static_cast<std::size_t>(r))) return -errno;
    if (r < 0) return -errno;
    ::close(Fd(replay_));
    replay_ = -1;
  }
  if (::lseek(Fd(kept_), 0, SEEK_SET) < 0) return -errno;
  replay_ = kept_;
  kept_ = -1;
  return 0;
}

std::optional<bool> DiskFile::TypedAsUtf8() const {
  if (!::isatty(Fd(handle_))) return std::nullopt;
  std::setlocale(LC_CTYPE, "");
  const char* codeset = ::nl_langinfo(CODESET);
  return codeset && std::strcmp(codeset, "UTF-8") == 0;
}

long DiskFile::Write(const Byte* buf, std::size_t n) {
  if (pipe_) n = std::min(n, std::size_t{PIPE_BUF});
  ssize_t w = ::write(Fd(handle_), buf, n);
  if (w >= 0) return static_cast<long>(w);
  int err = errno;
  if (err != EINTR && owned_) DropPartialBlock(Fd(handle_));
  return -err;
}

int DiskFile::Close() {
  if (!owned_ || handle_ < 0) return 0;
  int rc = ::close(Fd(handle_));
  handle_ = -1;
  owned_ = false;
  return rc < 0 && errno != EINTR ? -errno : 0;
}

}  // namespace dos
