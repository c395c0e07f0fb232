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

}  // namespace

DiskFile::~DiskFile() {
  if (owned_ && handle_ >= 0) ::close(Fd(handle_));
}

void DiskFile::OpenRead(std::string_view name) {
  if (name.empty()) {
    handle_ = STDIN_FILENO;
    return;
  }
  std::string path(name);
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) RunError(DosError(errno, Op::kOpen, path.c_str()), Op::kOpen);
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) RunError(5, Op::kOpen);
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
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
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
  return w < 0 ? -errno : static_cast<long>(w);
}

int DiskFile::Close() {
  if (!owned_ || handle_ < 0) return 0;
  int rc = ::close(Fd(handle_));
  handle_ = -1;
  owned_ = false;
  return rc < 0 && errno != EINTR ? -errno : 0;
}

}  // namespace dos
