// Files by name on a POSIX system.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
  int fd;
  while ((fd = ::open(path, flags, 0666)) < 0 && errno == EINTR) PollBreak();
  return fd;
}

// A directory is no text file, whether it is named or handed over as standard input.
void RefuseDirectory(int fd) {
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) RunError(5, Op::kOpen);
}

// A failed write ends the output. A short write before it (a file-size limit, a quota in
// bytes) may have put part of a block on the disk, where only complete blocks belong.
void DropPartialBlock(int fd) {
  off_t at = ::lseek(fd, 0, SEEK_CUR);
  if (at > 0 && at % TextWriter::kBlock != 0)
    (void)!::ftruncate(fd, at / TextWriter::kBlock * TextWriter::kBlock);
}

}  // namespace

DiskFile::~DiskFile() {
  if (owned_ && handle_ >= 0) ::close(Fd(handle_));
}

void DiskFile::OpenRead(std::string_view name) {
  if (name.empty()) {
    RefuseDirectory(STDIN_FILENO);
    handle_ = STDIN_FILENO;
    return;
  }
  std::string path(name);
  int fd = OpenFile(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) RunError(DosError(errno, Op::kOpen, path.c_str()), Op::kOpen);
  RefuseDirectory(fd);
  handle_ = fd;
  owned_ = true;
}

void DiskFile::Create(std::string_view name, const DiskFile* guard) {
  if (name.empty()) {
    handle_ = STDOUT_FILENO;
    return;
  }
  std::string path(name);
  struct stat in, out;
  if (guard && guard->handle_ >= 0 && ::fstat(static_cast<int>(guard->handle_), &in) == 0 &&
      ::stat(path.c_str(), &out) == 0 && in.st_dev == out.st_dev && in.st_ino == out.st_ino)
    RunError(5, Op::kCreate);
  int fd = OpenFile(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC);
  if (fd < 0) RunError(DosError(errno, Op::kCreate, path.c_str()), Op::kCreate);
  handle_ = fd;
  owned_ = true;
}

long DiskFile::Read(Byte* buf, std::size_t n) {
  ssize_t r = ::read(Fd(handle_), buf, n);
  return r < 0 ? -errno : static_cast<long>(r);
}

long DiskFile::Write(const Byte* buf, std::size_t n) {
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
