// The folder to write into on Windows: the folder kept open while the run uses it, every
// step looked at with its reparse points (links, junctions) not followed, new files made
// with CREATE_NEW and moved over the name, folders known by their volume and index.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "out_folder.h"
#include "runtime_platform.h"

namespace dos {
namespace {

constexpr std::string_view kNoFolder = "it is no folder";
constexpr std::string_view kLinkInside = "a link inside the folder is never followed";

// Undoes the casts by which the constructor put the folder's handle into handle_; both ways go
// through intptr_t, so the same handle comes back.
HANDLE Handle(long long bits) {
  return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(bits));
}

// Read it right after the call that failed: a later system call, even one made for clean-up, may
// replace the value.
int LastError() {
  return static_cast<int>(GetLastError());
}

// The file's volume and index: the same for every name of one file or folder.
bool Identity(HANDLE h, BY_HANDLE_FILE_INFORMATION& info) {
  return GetFileInformationByHandle(h, &info) != 0;
}
// Asks for attributes only and shares everything, so that files others have open can be looked at
// too. Without FILE_FLAG_BACKUP_SEMANTICS a folder could not be opened. Links are followed here,
// unlike in KindOf, so the handle is that of the target. The caller closes it.
HANDLE OpenAttributes(const std::string& path) {
  return CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// The order of the tests matters. INVALID_FILE_ATTRIBUTES has every bit set and would pass for a
// link if it were not tested first. A junction carries both the reparse and the directory bit
// (0x400 | 0x10), so the link test must come before the folder test.
OutFolder::Kind KindOfAttributes(DWORD attributes) {
  if (attributes == INVALID_FILE_ATTRIBUTES) return OutFolder::Kind::kNone;
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return OutFolder::Kind::kLink;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return OutFolder::Kind::kFolder;
  return attributes & FILE_ATTRIBUTE_DEVICE ? OutFolder::Kind::kOther : OutFolder::Kind::kFile;
}

}  // namespace

// A file being written. The bytes go to the slot's temporary name, and the target name changes
// only when Close succeeds; a writer destroyed before that removes its temporary file and leaves
// the target as it was.
class OutFolder::NewFile final : public OutFolder::Writer {
 public:
  NewFile(OutFolder& folder, int slot, HANDLE h, std::string target, std::string shown)
      : folder_(folder), slot_(slot), h_(h), target_(std::move(target)), shown_(std::move(shown)) {}
  ~NewFile() {
    // Closed before the removal: the handle was opened without sharing, so the file cannot be
    // deleted while it is open.
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
    if (slot_ >= 0) folder_.Release(slot_, true);
  }
  // Returns the bytes written, or the system's error number negated. One call takes at most 1 <<
  // 30 bytes, which fits both DWORD and a 32-bit long: of 3 GiB at most 1 GiB is written, and the
  // caller must come back for the rest.
  long Write(const Byte* buf, std::size_t n) override {
    DWORD put = 0;
    if (!WriteFile(h_, buf, static_cast<DWORD>(std::min<std::size_t>(n, 1 << 30)), &put, nullptr))
      return -static_cast<long>(GetLastError());
    return static_cast<long>(put);
  }
  int Close() override {
    const BOOL closed = CloseHandle(h_);
    // Cleared even when the close failed, so that the destructor does not close the handle a
    // second time.
    h_ = INVALID_HANDLE_VALUE;
    if (!closed) return -LastError();
    const std::string from = folder_.Shown(NewName(slot_));
    // Only a closed file can be moved, as its handle shares nothing. When the move fails slot_ is
    // still set, and the destructor then removes the temporary file.
    if (!MoveFileExA(from.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING)) return -LastError();
    folder_.Release(slot_, false);
    // Tells the destructor that the slot is given back; another writer may hold it by then.
    slot_ = -1;
    return 0;
  }
  std::string_view Name() const override { return shown_; }
  bool Waits() const override { return false; }

 private:
  // Must outlive this writer, whose Close and destructor both call into it.
  OutFolder& folder_;
  int slot_;
  HANDLE h_;
  std::string target_, shown_;
};

namespace {

class FolderSource final : public OutFolder::Reader {
 public:
  FolderSource(HANDLE h, std::string name) : h_(h), name_(std::move(name)) {}
  ~FolderSource() {
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
  }
  // Returns the bytes read, 0 at the end of the file, or the error number negated. As in Write, a
  // large n is cut to 1 << 30.
  long Read(Byte* buf, std::size_t n) override {
    DWORD got = 0;
    if (!ReadFile(h_, buf, static_cast<DWORD>(std::min<std::size_t>(n, 1 << 30)), &got, nullptr))
      return -static_cast<long>(GetLastError());
    return static_cast<long>(got);
  }
  int Close() override {
    const BOOL closed = CloseHandle(h_);
    h_ = INVALID_HANDLE_VALUE;
    return closed ? 0 : -LastError();
  }
  std::string_view Name() const override { return name_; }
  bool Waits() const override { return false; }

 private:
  HANDLE h_;
  std::string name_;
};

}  // namespace

OutFolder::OutFolder(std::string_view path) : path_(path) {
  // mkdir -p: each missing folder of the path, from the first.
  if (GetFileAttributesA(path_.c_str()) == INVALID_FILE_ATTRIBUTES) {
    // The search starts at 1, so a leading separator makes no empty step. C:\a\b gives the steps
    // C:, C:\a and, with cut at npos, the whole path.
    for (std::size_t cut = path_.find_first_of("/\\", 1);;
         cut = path_.find_first_of("/\\", cut + 1)) {
      const std::string step = path_.substr(0, cut);
      // A bare drive such as C: cannot be created and is passed over. A step that already exists
      // is fine, whether it was there before or another process has just made it.
      if (!(step.size() == 2 && step[1] == ':') && !CreateDirectoryA(step.c_str(), nullptr) &&
          GetLastError() != ERROR_ALREADY_EXISTS)
        FileError(Op::kCreate, step, LastError());
      if (cut == path_.npos) break;
    }
  }
  // Asked again after the loop, because "already exists" is also the answer for a plain file of
  // that name. A link to a folder has the directory bit and is accepted here; only links inside
  // the folder are refused.
  const DWORD attributes = GetFileAttributesA(path_.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) FileError(Op::kCreate, path_, LastError());
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) FileError(Op::kCreate, path_, 5, kNoFolder);
  // Held open, so that the folder is not renamed or removed while the run writes into it.
  HANDLE h = CreateFileA(path_.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) FileError(Op::kCreate, path_, LastError());
  handle_ = static_cast<long long>(reinterpret_cast<std::intptr_t>(h));
  // Comes last, when nothing more can fail: if a stop handler throws out of the constructor, no
  // destructor runs, and a hook added earlier would stay in the list after its object is gone.
  AddStopHook(*this);
}

OutFolder::~OutFolder() {
  RemoveStopHook(*this);
  CloseHandle(Handle(handle_));
}

// Compares identities, not spellings, so another spelling of the folder or a link to it also
// counts. Both handles stay open during the comparison. A path that cannot be opened gives false.
bool OutFolder::Is(std::string_view path) const {
  BY_HANDLE_FILE_INFORMATION self, other;
  HANDLE h = OpenAttributes(std::string(path));
  if (h == INVALID_HANDLE_VALUE) return false;
  const bool same = Identity(Handle(handle_), self) && Identity(h, other) &&
                    self.dwVolumeSerialNumber == other.dwVolumeSerialNumber &&
                    self.nFileIndexHigh == other.nFileIndexHigh &&
                    self.nFileIndexLow == other.nFileIndexLow;
  CloseHandle(h);
  return same;
}

// Tries path itself and then each folder above it: C:\out\a is followed by C:\out and C:\, where
// the walk ends.
bool OutFolder::IsOrHolds(std::string_view path) const {
  std::string at(path);
  for (;;) {
    if (Is(at)) return true;
    const std::size_t cut = at.find_last_of("/\\");
    if (cut == at.npos || cut + 1 == at.size()) return false;
    // The separator of a root is kept: C:\x becomes C:\, since C: alone would mean the drive's
    // current folder, and /x becomes /.
    at.resize(cut == 0 || (cut == 2 && at[1] == ':') ? cut + 1 : cut);
  }
}

// Walks down from the folder, because the system would silently follow a link in the middle of a
// path. For a/b/c.txt the answer is kLink if a/b is a link, kNone if a is missing, and kOther if a
// is a file; only when a and a/b are real folders is it the kind of c.txt itself.
OutFolder::Kind OutFolder::KindOf(std::string_view name) const {
  const std::vector<std::string> parts = Parts(name);
  if (parts.empty()) FileError(Op::kOpen, Shown(name), 5, "no name inside the folder");
  std::string walked;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    walked += (i ? "/" : "") + parts[i];
    const Kind kind = KindOfAttributes(GetFileAttributesA(Shown(walked).c_str()));
    if (i + 1 == parts.size() || kind != Kind::kFolder)
      return i + 1 == parts.size() || kind == Kind::kNone || kind == Kind::kLink ? kind
                                                                                 : Kind::kOther;
  }
  return Kind::kNone;
}

std::unique_ptr<OutFolder::Reader> OutFolder::OpenRead(std::string_view name) const {
  // FileError does not return, so no case runs on into the next.
  switch (KindOf(name)) {
    case Kind::kFile:
      break;
    case Kind::kNone:
      FileError(Op::kOpen, Shown(name), ERROR_FILE_NOT_FOUND);
    case Kind::kLink:
      FileError(Op::kOpen, Shown(name), 5, kLinkInside);
    default:
      FileError(Op::kOpen, Shown(name), 5, "it is no file");
  }
  // Others may read the file meanwhile but not write, rename or delete it. If the name has become
  // a link since KindOf looked, the link itself is opened, not its target.
  HANDLE h = CreateFileA(Shown(name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) FileError(Op::kOpen, Shown(name), LastError());
  if (GetFileType(h) != FILE_TYPE_DISK) {
    CloseHandle(h);
    FileError(Op::kOpen, Shown(name), 5, "it is no file");
  }
  return std::make_unique<FolderSource>(h, Shown(name));
}

std::unique_ptr<OutFolder::Writer> OutFolder::Create(std::string_view name) {
  const std::vector<std::string> parts = Parts(name);
  if (parts.empty()) FileError(Op::kCreate, Shown(name), 5, "no name inside the folder");
  // Takes the lowest free slot. Its number picks the temporary name, so two open writers never
  // share one.
  int slot = 0;
  while (slot < kNewFiles && busy_[slot]) ++slot;
  if (slot == kNewFiles) FileError(Op::kCreate, Shown(name), ERROR_TOO_MANY_OPEN_FILES);
  std::string walked;
  // The last part is left out, as it names the file: a/b/c.txt makes a and then a/b where they are
  // missing.
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    walked += (i ? "/" : "") + parts[i];
    switch (KindOfAttributes(GetFileAttributesA(Shown(walked).c_str()))) {
      case Kind::kNone:
        if (!CreateDirectoryA(Shown(walked).c_str(), nullptr) &&
            GetLastError() != ERROR_ALREADY_EXISTS)
          FileError(Op::kCreate, Shown(walked), LastError());
        break;
      case Kind::kFolder:
        break;
      case Kind::kLink:
        FileError(Op::kCreate, Shown(walked), 5, kLinkInside);
      default:
        FileError(Op::kCreate, Shown(walked), 5, kNoFolder);
    }
  }
  const std::string new_name = Shown(NewName(slot));
  HANDLE h = CreateFileA(new_name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS) {
    // Left by a run that was killed: whatever it is, the name goes, not what it leads to.
    DeleteFileA(new_name.c_str());
    h = CreateFileA(new_name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  }
  if (h == INVALID_HANDLE_VALUE) FileError(Op::kCreate, new_name, LastError());
  // Marked only once the file exists, so a failed creation leaves the slot free.
  busy_[slot] = true;
  return std::make_unique<NewFile>(*this, slot, h, Shown(name), Shown(name));
}

// remove is false after a successful Close, when the temporary name has already been moved away.
void OutFolder::Release(int slot, bool remove) {
  if (remove) DeleteFileA(Shown(NewName(slot)).c_str());
  busy_[slot] = false;
}

void OutFolder::AtStop(bool) {
  for (int slot = 0; slot < kNewFiles; ++slot)
    if (busy_[slot]) Release(slot, true);
}

}  // namespace dos
