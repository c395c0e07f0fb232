// The folder to write into on a POSIX system (and in emscripten's in-memory one): every
// step from the folder's descriptor, openat with O_NOFOLLOW and O_DIRECTORY, new files
// with O_EXCL, renameat over the name.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "out_folder.h"
#include "runtime_platform.h"

namespace dos {
namespace {

constexpr std::string_view kNoFolder = "it is no folder";
constexpr std::string_view kLinkInside = "a link inside the folder is never followed";

int Fd(long long handle) {
  return static_cast<int>(handle);
}

bool SameNode(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The folder of the parts but the last, from fd, as a descriptor of its own (or fd itself
// for a name of one part); -1 with kind where a step is missing, a link or no folder. With
// make, a missing folder is made and a step that is not a folder stops the run.
struct Step {
  int fd = -1;
  OutFolder::Kind kind = OutFolder::Kind::kFolder;
};
Step FolderOf(int fd, const std::vector<std::string>& parts, bool make, const OutFolder& folder) {
  int at = fd;
  std::string walked;
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    walked += (i ? "/" : "") + parts[i];
    struct stat st;
    if (::fstatat(at, parts[i].c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT || !make) {
        if (at != fd) ::close(at);
        if (errno == ENOENT) return {-1, OutFolder::Kind::kNone};
        FileError(Op::kCreate, folder.Shown(walked), errno);
      }
      if (::mkdirat(at, parts[i].c_str(), 0777) != 0 && errno != EEXIST)
        FileError(Op::kCreate, folder.Shown(walked), errno);
    } else if (S_ISLNK(st.st_mode) || !S_ISDIR(st.st_mode)) {
      if (at != fd) ::close(at);
      const bool link = S_ISLNK(st.st_mode);
      if (make) FileError(Op::kCreate, folder.Shown(walked), 5, link ? kLinkInside : kNoFolder);
      return {-1, link ? OutFolder::Kind::kLink : OutFolder::Kind::kOther};
    }
    const int next =
        ::openat(at, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (at != fd) ::close(at);
    if (next < 0) {
      // Changed since the look: a link put there in the meantime is still not followed.
      if (errno == ELOOP || errno == ENOTDIR)
        FileError(Op::kCreate, folder.Shown(walked), 5, kLinkInside);
      FileError(Op::kCreate, folder.Shown(walked), errno);
    }
    at = next;
  }
  return {at};
}

class FolderSource final : public OutFolder::Reader {
 public:
  FolderSource(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
  ~FolderSource() {
    if (fd_ >= 0) ::close(fd_);
  }
  long Read(Byte* buf, std::size_t n) override {
    ssize_t r = ::read(fd_, buf, n);
    return r < 0 ? -errno : static_cast<long>(r);
  }
  int Close() override {
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc < 0 && errno != EINTR ? -errno : 0;
  }
  std::string_view Name() const override { return name_; }
  bool Waits() const override { return false; }

 private:
  int fd_;
  std::string name_;
};

}  // namespace

class OutFolder::NewFile final : public OutFolder::Writer {
 public:
  NewFile(OutFolder& folder, int slot, int fd, int target_folder, std::string last,
          std::string shown)
      : folder_(folder),
        slot_(slot),
        fd_(fd),
        target_folder_(target_folder),
        last_(std::move(last)),
        shown_(std::move(shown)) {}
  ~NewFile() {
    if (fd_ >= 0) ::close(fd_);
    if (slot_ >= 0) folder_.Release(slot_, true);
    if (target_folder_ != Fd(folder_.handle_)) ::close(target_folder_);
  }
  long Write(const Byte* buf, std::size_t n) override {
    ssize_t w = ::write(fd_, buf, n);
    return w < 0 ? -errno : static_cast<long>(w);
  }
  int Close() override {
    int rc = ::close(fd_);
    fd_ = -1;
    if (rc < 0 && errno != EINTR) return -errno;
    rc = ::renameat(Fd(folder_.handle_), NewName(slot_).c_str(), target_folder_, last_.c_str());
    if (rc < 0) return -errno;
    folder_.Release(slot_, false);
    slot_ = -1;
    return 0;
  }
  std::string_view Name() const override { return shown_; }
  bool Waits() const override { return false; }

 private:
  OutFolder& folder_;
  int slot_;
  int fd_;
  int target_folder_;
  std::string last_, shown_;
};

OutFolder::OutFolder(std::string_view path) : path_(path) {
  const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
  int fd = ::open(path_.c_str(), flags);
  if (fd < 0 && errno == ENOENT) {
    // mkdir -p: each missing folder of the path, from the first.
    for (std::size_t slash = path_.find('/', 1);; slash = path_.find('/', slash + 1)) {
      const std::string step = path_.substr(0, slash);
      if (::mkdir(step.c_str(), 0777) != 0 && errno != EEXIST) FileError(Op::kCreate, step, errno);
      if (slash == path_.npos) break;
    }
    fd = ::open(path_.c_str(), flags);
  }
  if (fd < 0) {
    const int error = errno;
    struct stat st;
    if (error == ENOENT && ::lstat(path_.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
      FileError(Op::kCreate, path_, 5, "it is a link to nothing");
    if (error == ENOTDIR && ::stat(path_.c_str(), &st) == 0)
      FileError(Op::kCreate, path_, 5, kNoFolder);
    FileError(Op::kCreate, path_, error);
  }
  handle_ = fd;
  AddStopHook(*this);
}

OutFolder::~OutFolder() {
  RemoveStopHook(*this);
  ::close(Fd(handle_));
}

bool OutFolder::Is(std::string_view path) const {
  struct stat self, other;
  return ::fstat(Fd(handle_), &self) == 0 && ::stat(std::string(path).c_str(), &other) == 0 &&
         SameNode(self, other);
}

bool OutFolder::IsOrHolds(std::string_view path) const {
  std::string at(path);
  for (;;) {
    if (Is(at)) return true;
    const std::size_t slash = at.find_last_of('/');
    if (slash == at.npos || at == "/") return false;
    at.resize(slash == 0 ? 1 : slash);
  }
}

OutFolder::Kind OutFolder::KindOf(std::string_view name) const {
  const std::vector<std::string> parts = Parts(name);
  if (parts.empty()) FileError(Op::kOpen, Shown(name), 5, "no name inside the folder");
  const Step folder = FolderOf(Fd(handle_), parts, false, *this);
  if (folder.fd < 0) return folder.kind;
  struct stat st;
  const int rc = ::fstatat(folder.fd, parts.back().c_str(), &st, AT_SYMLINK_NOFOLLOW);
  const int error = errno;
  if (folder.fd != Fd(handle_)) ::close(folder.fd);
  if (rc != 0) {
    if (error == ENOENT) return Kind::kNone;
    FileError(Op::kOpen, Shown(name), error);
  }
  if (S_ISLNK(st.st_mode)) return Kind::kLink;
  if (S_ISREG(st.st_mode)) return Kind::kFile;
  return S_ISDIR(st.st_mode) ? Kind::kFolder : Kind::kOther;
}

std::unique_ptr<OutFolder::Reader> OutFolder::OpenRead(std::string_view name) const {
  const std::vector<std::string> parts = Parts(name);
  if (parts.empty()) FileError(Op::kOpen, Shown(name), 5, "no name inside the folder");
  const Step folder = FolderOf(Fd(handle_), parts, false, *this);
  if (folder.fd < 0) {
    if (folder.kind == Kind::kNone) FileError(Op::kOpen, Shown(name), ENOENT);
    FileError(Op::kOpen, Shown(name), 5, kLinkInside);
  }
  // O_NONBLOCK: a FIFO is refused below, not waited for.
  const int fd = ::openat(folder.fd, parts.back().c_str(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  const int error = errno;
  if (folder.fd != Fd(handle_)) ::close(folder.fd);
  if (fd < 0) {
    if (error == ELOOP) FileError(Op::kOpen, Shown(name), 5, kLinkInside);
    FileError(Op::kOpen, Shown(name), error);
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    FileError(Op::kOpen, Shown(name), 5, "it is no file");
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return std::make_unique<FolderSource>(fd, Shown(name));
}

std::unique_ptr<OutFolder::Writer> OutFolder::Create(std::string_view name) {
  const std::vector<std::string> parts = Parts(name);
  if (parts.empty()) FileError(Op::kCreate, Shown(name), 5, "no name inside the folder");
  int slot = 0;
  while (slot < kNewFiles && busy_[slot]) ++slot;
  if (slot == kNewFiles) FileError(Op::kCreate, Shown(name), EMFILE);
  const Step folder = FolderOf(Fd(handle_), parts, true, *this);
  const std::string new_name = NewName(slot);
  const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::openat(Fd(handle_), new_name.c_str(), flags, 0666);
  if (fd < 0 && errno == EEXIST) {
    // Left by a run that was killed: whatever it is, the name goes, not what it leads to.
    ::unlinkat(Fd(handle_), new_name.c_str(), 0);
    fd = ::openat(Fd(handle_), new_name.c_str(), flags, 0666);
  }
  if (fd < 0) {
    const int error = errno;
    if (folder.fd != Fd(handle_)) ::close(folder.fd);
    FileError(Op::kCreate, Shown(new_name), error);
  }
  busy_[slot] = true;
  return std::make_unique<NewFile>(*this, slot, fd, folder.fd, parts.back(), Shown(name));
}

void OutFolder::Release(int slot, bool remove) {
  if (remove) ::unlinkat(Fd(handle_), NewName(slot).c_str(), 0);
  busy_[slot] = false;
}

void OutFolder::AtStop(bool) {
  for (int slot = 0; slot < kNewFiles; ++slot)
    if (busy_[slot]) Release(slot, true);
}

bool ParentMissing(const char* name) {
  std::string dir(name);
  const std::size_t slash = dir.find_last_of('/');
  if (slash == std::string::npos) return false;
  dir.resize(slash == 0 ? 1 : slash);
  struct stat st;
  return ::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode);
}

}  // namespace dos
