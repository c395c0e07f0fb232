// The folder to write into on Windows. Windows has no openat by that name, but its native
// file call is one: NtCreateFile opens a name relative to a folder's handle, and a rename
// by the file's own handle takes the handle of the folder it goes to. So, as on POSIX,
// every name is reached from the folder's handle a part at a time, each part opened as
// itself (FILE_OPEN_REPARSE_POINT: a link or a junction is opened, never followed); a new
// file is made with FILE_CREATE in the folder itself and renamed over its name by its own
// handle: no name inside the folder is resolved by path. Each folder on the way is held
// without FILE_SHARE_DELETE while it is used, so that no one renames it or puts a link in
// its place meanwhile.
//
// Each part opened is also checked by where it ended: its final path must be the folder's
// and the parts' own. That check finds what the system follows without saying so: Wine
// shows the POSIX links beneath it as the files they lead to, not as reparse points. Under
// Wine a handle is a POSIX path, looked up again at each call, and the check cannot close
// the moment between a folder's check and the rename into it, in which a folder on the way
// could be swapped for a link: Windows itself holds the objects, and has no such moment.
#include <windows.h>
#include <winternl.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "file_names.h"
#include "handles_win32.h"
#include "out_folder.h"
#include "runtime_platform.h"

namespace dos {
namespace {

constexpr std::string_view kNoFolder = "it is no folder";
constexpr std::string_view kLinkInside = "a link inside the folder is never followed";

// A folder on the way: to look in it, make files and folders in it and rename files into
// it; shared for reading and writing, not for deleting or renaming.
constexpr ACCESS_MASK kFolderAccess = FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_ADD_FILE |
                                      FILE_ADD_SUBDIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE;
constexpr ULONG kFolderShare = FILE_SHARE_READ | FILE_SHARE_WRITE;
constexpr ULONG kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE Handle(long long bits) {
  return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(bits));
}

int LastError() {
  return static_cast<int>(GetLastError());
}

// A handle that closes itself.
class Owned {
 public:
  Owned() = default;
  explicit Owned(HANDLE h) : h_(h) {}
  Owned(Owned&& other) noexcept : h_(std::exchange(other.h_, nullptr)) {}
  Owned& operator=(Owned&& other) noexcept {
    if (h_) CloseHandle(h_);
    h_ = std::exchange(other.h_, nullptr);
    return *this;
  }
  ~Owned() {
    if (h_) CloseHandle(h_);
  }
  HANDLE get() const { return h_; }
  HANDLE release() { return std::exchange(h_, nullptr); }

 private:
  HANDLE h_ = nullptr;
};

// One part's name opened relative to the folder at at, never through a link: the Windows
// error, 0 where out holds it.
DWORD OpenAt(HANDLE at, std::wstring_view name, ACCESS_MASK access, ULONG share, ULONG disposition,
             ULONG options, Owned& out) {
  if (name.size() > 0x7FFF / sizeof(wchar_t)) return ERROR_FILENAME_EXCED_RANGE;
  UNICODE_STRING text;
  text.Buffer = const_cast<PWSTR>(name.data());
  text.Length = text.MaximumLength = static_cast<USHORT>(name.size() * sizeof(wchar_t));
  OBJECT_ATTRIBUTES attributes;
  // As the system's own calls look names up: without regard to case.
  InitializeObjectAttributes(&attributes, &text, OBJ_CASE_INSENSITIVE, at, nullptr);
  IO_STATUS_BLOCK io;
  HANDLE h = nullptr;
  const NTSTATUS status = NtCreateFile(
      &h, access | SYNCHRONIZE, &attributes, &io, nullptr, FILE_ATTRIBUTE_NORMAL, share,
      disposition, options | FILE_OPEN_REPARSE_POINT | FILE_SYNCHRONOUS_IO_NONALERT, nullptr, 0);
  if (!NT_SUCCESS(status)) return RtlNtStatusToDosError(status);
  out = Owned(h);
  return 0;
}

bool Missing(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// Whether h is a reparse point that stands for another name: a link, a junction (others,
// such as a file that the cloud keeps, are the files they are); none where the system does
// not say.
std::optional<bool> IsLink(HANDLE h) {
  FILE_ATTRIBUTE_TAG_INFO tag;
  if (!GetFileInformationByHandleEx(h, FileAttributeTagInfo, &tag, sizeof tag)) return std::nullopt;
  return (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
         IsReparseTagNameSurrogate(tag.ReparseTag);
}

// The final path of part inside the folder whose final path is folder; none where the
// folder's is none.
std::wstring Below(const std::wstring& folder, std::wstring_view part) {
  if (folder.empty()) return {};
  return folder + (folder.back() == L'\\' ? L"" : L"\\") + std::wstring(part);
}

// Whether h, opened under the final path expected, is that name itself: no link, and
// where it ended the name it was opened as. Where the system gives the folder no final
// path (some network file systems), the reparse point alone tells, as it does on Windows.
bool IsItself(HANDLE h, std::wstring_view expected) {
  const std::optional<bool> link = IsLink(h);
  return link && !*link && (expected.empty() || SameName(FinalPath(h), expected));
}

OutFolder::Kind KindOfOpened(HANDLE h, std::wstring_view expected) {
  if (!IsItself(h, expected)) return OutFolder::Kind::kLink;
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(h, &info)) return OutFolder::Kind::kOther;
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return OutFolder::Kind::kFolder;
  if (GetFileType(h) != FILE_TYPE_DISK || (info.dwFileAttributes & FILE_ATTRIBUTE_DEVICE))
    return OutFolder::Kind::kOther;
  return OutFolder::Kind::kFile;
}

// A new file is marked for deletion from the moment it is made until it takes its name:
// a run that ends before, by a stop or killed, leaves nothing of it once its handle closes.
bool MarkForDeletion(HANDLE h, bool on) {
  FILE_DISPOSITION_INFO disposition{static_cast<BOOLEAN>(on)};
  return SetFileInformationByHandle(h, FileDispositionInfo, &disposition, sizeof disposition);
}

// The folder of the parts but the last, from the folder's handle root, held open (none for
// a name of one part: the folder itself), and the final path that the last part must have;
// at is null with kind where a step is missing, a link or no folder. With make, a missing
// folder is made and a step that is not a folder stops the run.
struct Step {
  Owned held;
  HANDLE at = nullptr;
  std::wstring path;
  OutFolder::Kind kind = OutFolder::Kind::kFolder;
};
Step FolderOf(HANDLE root, const std::vector<std::string>& parts, bool make,
              const OutFolder& folder) {
  Step step;
  step.path = FinalPath(root);
  step.at = root;
  std::string walked;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::wstring part = WideName(parts[i]);
    step.path = Below(step.path, part);
    if (i + 1 == parts.size()) break;
    walked += (i ? "/" : "") + parts[i];
    const auto stop = [&](OutFolder::Kind kind, std::string_view why) {
      if (make) FileError(Op::kCreate, folder.Shown(walked), 5, why);
      step.held = Owned();
      step.at = nullptr;
      step.kind = kind;
    };
    Owned next;
    const DWORD error = OpenAt(step.at, part, kFolderAccess, kFolderShare,
                               make ? FILE_OPEN_IF : FILE_OPEN, FILE_DIRECTORY_FILE, next);
    if (!make && Missing(error)) {
      stop(OutFolder::Kind::kNone, {});
      return step;
    }
    if (error == ERROR_DIRECTORY) {
      stop(OutFolder::Kind::kOther, kNoFolder);
      return step;
    }
    if (error) FileError(make ? Op::kCreate : Op::kOpen, folder.Shown(walked), error);
    if (!IsItself(next.get(), step.path)) {
      stop(OutFolder::Kind::kLink, kLinkInside);
      return step;
    }
    step.held = std::move(next);
    step.at = step.held.get();
  }
  return step;
}

// What a killed run left under a new file's name goes: the name, not what it leads to.
void RemoveLeft(HANDLE root, std::wstring_view name, const std::wstring& expected,
                const std::string& shown) {
  Owned left;
  const DWORD error =
      OpenAt(root, name, DELETE | FILE_READ_ATTRIBUTES, kShareAll, FILE_OPEN, 0, left);
  if (Missing(error)) return;
  if (error) FileError(Op::kCreate, shown, error);
  // A link that the system shows is opened as itself, and goes; one that it follows unseen
  // would take its target with it.
  const std::optional<bool> link = IsLink(left.get());
  if (!link) FileError(Op::kCreate, shown, LastError());
  if (!*link && !expected.empty() && !SameName(FinalPath(left.get()), expected))
    FileError(Op::kCreate, shown, 5, kLinkInside);
  if (!MarkForDeletion(left.get(), true)) FileError(Op::kCreate, shown, LastError());
}

class FolderSource final : public OutFolder::Reader {
 public:
  FolderSource(HANDLE h, std::string name) : h_(h), name_(std::move(name)) {}
  long Read(Byte* buf, std::size_t n) override {
    DWORD got = 0;
    if (!ReadFile(h_.get(), buf, static_cast<DWORD>(std::min<std::size_t>(n, 1 << 30)), &got,
                  nullptr))
      return -static_cast<long>(GetLastError());
    return static_cast<long>(got);
  }
  int Close() override {
    const BOOL closed = CloseHandle(h_.release());
    return closed ? 0 : -LastError();
  }
  std::string_view Name() const override { return name_; }
  bool Waits() const override { return false; }

 private:
  Owned h_;
  std::string name_;
};

}  // namespace

class OutFolder::NewFile final : public OutFolder::Writer {
 public:
  NewFile(OutFolder& folder, int slot, HANDLE h, HANDLE target_folder, std::wstring last,
          std::string shown)
      : folder_(folder),
        slot_(slot),
        h_(h),
        target_folder_(target_folder),
        last_(std::move(last)),
        shown_(std::move(shown)) {}
  ~NewFile() {
    h_ = Owned();  // still marked: it goes
    if (slot_ >= 0) folder_.Release(slot_, true);
  }
  long Write(const Byte* buf, std::size_t n) override {
    DWORD put = 0;
    if (!WriteFile(h_.get(), buf, static_cast<DWORD>(std::min<std::size_t>(n, 1 << 30)), &put,
                   nullptr))
      return -static_cast<long>(GetLastError());
    return static_cast<long>(put);
  }
  int Close() override {
    if (!MarkForDeletion(h_.get(), false)) return -LastError();
    const NTSTATUS status = Rename();
    if (!NT_SUCCESS(status)) {
      MarkForDeletion(h_.get(), true);
      return -static_cast<int>(RtlNtStatusToDosError(status));
    }
    folder_.Release(slot_, false);
    slot_ = -1;
    return CloseHandle(h_.release()) ? 0 : -LastError();
  }
  std::string_view Name() const override { return shown_; }
  bool Waits() const override { return false; }

 private:
  // The file, by its own handle, to its name in its folder, over whatever has the name.
  NTSTATUS Rename() {
    std::vector<std::byte> buffer(offsetof(FILE_RENAME_INFORMATION, FileName) +
                                  last_.size() * sizeof(wchar_t));
    auto* rename = reinterpret_cast<FILE_RENAME_INFORMATION*>(buffer.data());
    rename->ReplaceIfExists = TRUE;
    rename->RootDirectory = target_folder_.get() ? target_folder_.get() : Handle(folder_.handle_);
    rename->FileNameLength = static_cast<ULONG>(last_.size() * sizeof(wchar_t));
    last_.copy(rename->FileName, last_.size());
    IO_STATUS_BLOCK io;
    return NtSetInformationFile(h_.get(), &io, rename, static_cast<ULONG>(buffer.size()),
                                FileRenameInformation);
  }

  OutFolder& folder_;
  int slot_;
  Owned h_;
  Owned target_folder_;  // none where it is the folder itself
  std::wstring last_;
  std::string shown_;
};

OutFolder::OutFolder(std::string_view path) : path_(path) {
  const std::wstring wide = WideName(path_);
  const auto open = [&] {
    // A link that leads to a folder is the user's own way to name it, and is followed.
    return CreateFileW(wide.c_str(), kFolderAccess, kFolderShare, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  };
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
      !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
    FileError(Op::kCreate, path_, 5, kNoFolder);
  HANDLE h = open();
  if (h == INVALID_HANDLE_VALUE && Missing(GetLastError())) {
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
      FileError(Op::kCreate, path_, 5, "it is a link to nothing");
    // mkdir -p: each missing folder of the path after its root, from the first.
    const std::size_t root = RootLength(path_);
    for (std::size_t cut = path_.find_first_of("/\\", root);;
         cut = path_.find_first_of("/\\", cut + 1)) {
      const std::string step = path_.substr(0, cut);
      const std::wstring wide_step = WideName(step);
      if (step.size() > root && !CreateDirectoryW(wide_step.c_str(), nullptr) &&
          GetLastError() != ERROR_ALREADY_EXISTS) {
        const DWORD error = GetLastError();
        if (GetFileAttributesW(wide_step.c_str()) == INVALID_FILE_ATTRIBUTES)
          FileError(Op::kCreate, step, static_cast<int>(error));
      }
      if (cut == path_.npos) break;
    }
    h = open();
  }
  if (h == INVALID_HANDLE_VALUE) FileError(Op::kCreate, path_, LastError());
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(h, &info) ||
      !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    CloseHandle(h);
    FileError(Op::kCreate, path_, 5, kNoFolder);
  }
  handle_ = static_cast<long long>(reinterpret_cast<std::intptr_t>(h));
  AddStopHook(*this);
}

OutFolder::~OutFolder() {
  RemoveStopHook(*this);
  CloseHandle(Handle(handle_));
}

bool OutFolder::Is(std::string_view path) const {
  HANDLE h = CreateFileW(WideName(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  const std::optional<FileId> self = IdOfHandle(Handle(handle_)), other = IdOfHandle(h);
  CloseHandle(h);
  return self && other && *self == *other;
}

bool OutFolder::IsOrHolds(std::string_view path) const {
  std::string at(path);
  const std::size_t root = RootLength(at);
  for (;;) {
    if (Is(at)) return true;
    if (at.size() <= root) return false;
    const std::size_t cut = at.find_last_of("/\\");
    const std::size_t parent = cut == at.npos || cut < root ? root : cut;
    if (parent == 0) return false;
    at.resize(parent);
  }
}

OutFolder::Kind OutFolder::KindOf(std::string_view name) const {
  const std::vector<std::string> parts = Parts(name);
  if (parts.empty()) FileError(Op::kOpen, Shown(name), 5, "no name inside the folder");
  const Step folder = FolderOf(Handle(handle_), parts, false, *this);
  if (!folder.at) return folder.kind;
  Owned h;
  const DWORD error =
      OpenAt(folder.at, WideName(parts.back()), FILE_READ_ATTRIBUTES, kShareAll, FILE_OPEN, 0, h);
  if (Missing(error)) return Kind::kNone;
  if (error) FileError(Op::kOpen, Shown(name), error);
  return KindOfOpened(h.get(), folder.path);
}

std::optional<FileId> OutFolder::IdOf(std::string_view name) const {
  const std::vector<std::string> parts = Parts(name);
  if (parts.empty()) FileError(Op::kOpen, Shown(name), 5, "no name inside the folder");
  const Step folder = FolderOf(Handle(handle_), parts, false, *this);
  if (!folder.at) return std::nullopt;
  Owned h;
  if (OpenAt(folder.at, WideName(parts.back()), FILE_READ_ATTRIBUTES, kShareAll, FILE_OPEN, 0, h) ||
      !IsItself(h.get(), folder.path))
    return std::nullopt;
  return IdOfHandle(h.get());
}

std::unique_ptr<OutFolder::Reader> OutFolder::OpenRead(std::string_view name) const {
  const std::vector<std::string> parts = Parts(name);
  if (parts.empty()) FileError(Op::kOpen, Shown(name), 5, "no name inside the folder");
  const Step folder = FolderOf(Handle(handle_), parts, false, *this);
  if (!folder.at) {
    if (folder.kind == Kind::kNone) FileError(Op::kOpen, Shown(name), ERROR_PATH_NOT_FOUND);
    FileError(Op::kOpen, Shown(name), 5, kLinkInside);
  }
  // Looked at first, for its attributes alone: a FIFO that Wine shows is refused, not
  // waited for.
  Owned look;
  const DWORD error = OpenAt(folder.at, WideName(parts.back()), FILE_READ_ATTRIBUTES, kShareAll,
                             FILE_OPEN, 0, look);
  if (error) FileError(Op::kOpen, Shown(name), error);
  switch (KindOfOpened(look.get(), folder.path)) {
    case Kind::kFile:
      break;
    case Kind::kLink:
      FileError(Op::kOpen, Shown(name), 5, kLinkInside);
    default:
      FileError(Op::kOpen, Shown(name), 5, "it is no file");
  }
  // The file looked at, opened again by its handle, not by its name.
  HANDLE h = ReOpenFile(look.get(), GENERIC_READ, FILE_SHARE_READ, FILE_FLAG_SEQUENTIAL_SCAN);
  if (h == INVALID_HANDLE_VALUE) FileError(Op::kOpen, Shown(name), LastError());
  return std::make_unique<FolderSource>(h, Shown(name));
}

std::unique_ptr<OutFolder::Writer> OutFolder::Create(std::string_view name) {
  const std::vector<std::string> parts = Parts(name);
  if (parts.empty()) FileError(Op::kCreate, Shown(name), 5, "no name inside the folder");
  int slot = 0;
  while (slot < kNewFiles && busy_[slot]) ++slot;
  if (slot == kNewFiles) FileError(Op::kCreate, Shown(name), ERROR_TOO_MANY_OPEN_FILES);
  Step folder = FolderOf(Handle(handle_), parts, true, *this);
  const std::string new_name = NewName(slot);
  const std::wstring wide_new = WideName(new_name);
  const auto create = [&](Owned& file) {
    return OpenAt(Handle(handle_), wide_new, GENERIC_WRITE | DELETE, 0, FILE_CREATE,
                  FILE_NON_DIRECTORY_FILE, file);
  };
  Owned file;
  DWORD error = create(file);
  if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) {
    RemoveLeft(Handle(handle_), wide_new, Below(FinalPath(Handle(handle_)), wide_new),
               Shown(new_name));
    error = create(file);
  }
  if (error) FileError(Op::kCreate, Shown(new_name), error);
  if (!MarkForDeletion(file.get(), true)) FileError(Op::kCreate, Shown(new_name), LastError());
  busy_[slot] = true;
  return std::make_unique<NewFile>(*this, slot, file.release(), folder.held.release(),
                                   WideName(parts.back()), Shown(name));
}

// The new file is marked for deletion until it has its name: closing its handle, or the
// end of the process, removes it.
void OutFolder::Release(int slot, bool) {
  busy_[slot] = false;
}

void OutFolder::AtStop(bool) {
  for (int slot = 0; slot < kNewFiles; ++slot)
    if (busy_[slot]) Release(slot, true);
}

}  // namespace dos
