// Files by name on a POSIX system.
#include <errno.h>
#include <fcntl.h>
#include <langinfo.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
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

// The name under which the system shows an open descriptor's file.
std::string ProcPath(int fd) {
  return "/proc/self/fd/" + std::to_string(fd);
}

// The folder part of a path, where a file beside it goes: "." for a name alone.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A hidden name in folder for a file of this run, another one at each attempt.
std::string FreshName(const std::string& folder, unsigned attempt) {
  static unsigned serial = 0;
  const unsigned tag = static_cast<unsigned>(::getpid()) * 2654435761u ^
                       (++serial + attempt) * 40503u ^ static_cast<unsigned>(::time(nullptr));
  char name[24];
  std::snprintf(name, sizeof name, "/.cyr-%08x", tag);
  return folder + name;
}

// A new file in folder that no one else has: unnamed where the system gives such files
// (nothing is left of it at any end of the run), else under a fresh hidden name, which
// temporary receives. Gives the descriptor, or -1 with errno set.
int NewFileIn(const std::string& folder, std::string& temporary) {
  temporary.clear();
#if defined(O_TMPFILE) && !defined(__EMSCRIPTEN__)
  int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  // It is named at the end through /proc; without /proc it never could be.
  if (fd >= 0 && ::access(ProcPath(fd).c_str(), F_OK) == 0) return fd;
  if (fd >= 0) ::close(fd);
  // Only a file system without such files, or no /proc, leaves the named way.
  if (fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return -1;
#endif
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    temporary = FreshName(folder, attempt);
    int named =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (named >= 0) return named;
    if (errno != EEXIST) break;
  }
  temporary.clear();
  return -1;
}

}  // namespace

DiskFile::~DiskFile() {
  if (!replaces_.empty()) {
    RemoveStopHook(*this);
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
  }
  if (owned_ && handle_ >= 0) ::close(Fd(handle_));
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

void DiskFile::Replace(std::string_view name, const DiskFile* guard) {
  struct stat st, link;
  const std::string given(name);
  const bool there = !name.empty() && ::stat(given.c_str(), &st) == 0;
  const int missing = errno;
  const bool dangling = !name.empty() && !there && ::lstat(given.c_str(), &link) == 0;
  if (name.empty() || dangling || (there && !S_ISREG(st.st_mode))) return Create(name, guard);
  struct stat in;
  if (guard && guard->handle_ >= 0 && ::fstat(Fd(guard->handle_), &in) == 0 && there &&
      SameFile(in, st))
    FileError(Op::kCreate, given, 5, kIsInput);
  name_ = name;
  std::string target = given;
  if (there) {
    // A link's file is replaced, and the link stays; a file that may not be written through
    // may not be replaced either.
    if (char* real = ::realpath(given.c_str(), nullptr)) {
      target = real;
      std::free(real);
    }
    int probe = OpenFile(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (probe < 0) FileError(Op::kCreate, name_, errno);
    ::close(probe);
  } else if (missing != ENOENT) {
    FileError(Op::kCreate, name_, missing);
  }
  const std::string folder = FolderOf(target);
  if (!there) {
    // The name is taken at the end; one too long for its folder fails now, as creating it
    // would.
    const std::size_t slash = target.rfind('/');
    const long most = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    if (most > 0 && target.size() - (slash == std::string::npos ? 0 : slash + 1) >
                        static_cast<std::size_t>(most))
      FileError(Op::kCreate, name_, ENAMETOOLONG);
  }
  int fd = NewFileIn(folder, temporary_);
  if (fd < 0) {
    // A folder that takes no new file may still hold a file that may be written.
    if (there && (errno == EACCES || errno == EPERM)) return Create(name, guard);
    FileError(Op::kCreate, name_, errno);
  }
  if (there) {
    (void)!::fchown(fd, st.st_uid, st.st_gid);  // where we may: else the file is ours
    ::fchmod(fd, st.st_mode & 07777);
  }
  handle_ = fd;
  owned_ = true;
  replaces_ = target;
  waits_ = false;
  AddStopHook(*this);
}

void DiskFile::AtStop(bool) {
  // The old file stays as it was: the new one goes.
  if (replaces_.empty()) return;
  if (handle_ >= 0) ::close(Fd(handle_));
  handle_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  replaces_.clear();
}

long DiskFile::Read(Byte* buf, std::size_t n) {
  ssize_t r = ::read(Fd(handle_), buf, n);
  return r < 0 ? -errno : static_cast<long>(r);
}

// A file on disk goes back by seeking; anything else is held by the reader.
int DiskFile::Remember(bool on) {
  start_ = -1;
  if (!on) return 0;
  struct stat st;
  if (::fstat(Fd(handle_), &st) == 0 && S_ISREG(st.st_mode)) {
    start_ = ::lseek(Fd(handle_), 0, SEEK_CUR);
    if (start_ >= 0) return 0;
  }
  return kCannotSeek;
}

int DiskFile::Rewind() {
  if (start_ < 0) return -ESPIPE;
  return ::lseek(Fd(handle_), start_, SEEK_SET) < 0 ? -errno : 0;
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
  int err = 0;
  if (!replaces_.empty() && temporary_.empty()) {
    // The unnamed file gets a name beside the old one, which it then replaces.
    std::string named;
    for (unsigned attempt = 0; attempt < 100 && named.empty(); ++attempt) {
      named = FreshName(FolderOf(replaces_), attempt);
      if (::linkat(AT_FDCWD, ProcPath(Fd(handle_)).c_str(), AT_FDCWD, named.c_str(),
                   AT_SYMLINK_FOLLOW) == 0)
        break;
      err = errno;
      named.clear();
      if (err != EEXIST) break;
    }
    temporary_ = named;
  }
  int rc = ::close(Fd(handle_));
  if (rc < 0 && errno != EINTR && err == 0) err = errno;
  handle_ = -1;
  owned_ = false;
  if (!replaces_.empty()) {
    if (err == 0 && ::rename(temporary_.c_str(), replaces_.c_str()) != 0) err = errno;
    if (err != 0 && !temporary_.empty()) ::unlink(temporary_.c_str());
    RemoveStopHook(*this);
    replaces_.clear();
    temporary_.clear();
  }
  return err ? -err : 0;
}

}  // namespace dos
