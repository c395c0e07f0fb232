// Files by name on Windows, through the system's wide file calls: a name is held in UTF-8
// and reaches the system in UTF-16, so that every name the file system holds can be opened.
#include <windows.h>

#include <cstdint>
#include <string>

#include "disk_file.h"
#include "file_names.h"
#include "runtime_platform.h"

namespace dos {
namespace {

HANDLE Handle(long long bits) {
  return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(bits));
}

long long Bits(HANDLE h) {
  return static_cast<long long>(reinterpret_cast<std::intptr_t>(h));
}

bool Valid(long long bits) {
  return Handle(bits) != INVALID_HANDLE_VALUE && Handle(bits) != nullptr;
}

// A file is known by its volume and its index on it, whatever the names or links that
// lead to it. A console or a pipe has neither, and is never the input.
bool SameFile(HANDLE open, HANDLE other) {
  BY_HANDLE_FILE_INFORMATION a, b;
  return GetFileInformationByHandle(open, &a) && GetFileInformationByHandle(other, &b) &&
         a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

bool SameFile(HANDLE open, const std::string& path) {
  HANDLE h = CreateFileW(WideName(path).c_str(), FILE_READ_ATTRIBUTES,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  bool same = SameFile(open, h);
  CloseHandle(h);
  return same;
}

constexpr std::string_view kIsInput = "it is the input file itself";

// A failed write ends the output. A short write before it may have put part of a block on
// the disk, where only complete blocks belong.
void DropPartialBlock(HANDLE h) {
  LARGE_INTEGER at, whole;
  if (!SetFilePointerEx(h, LARGE_INTEGER{}, &at, FILE_CURRENT)) return;
  whole.QuadPart = at.QuadPart / TextWriter::kBlock * TextWriter::kBlock;
  if (whole.QuadPart != at.QuadPart && SetFilePointerEx(h, whole, nullptr, FILE_BEGIN))
    SetEndOfFile(h);
}

// One call moves at most this much, so that a count always fits a DWORD.
constexpr std::size_t kMaxTransfer = 1 << 30;

}  // namespace

DiskFile::~DiskFile() {
  if (owned_ && Valid(handle_)) CloseHandle(Handle(handle_));
  if (!replaces_.empty()) {
    RemoveStopHook(*this);
    DeleteFileW(WideName(temporary_).c_str());
  }
}

void DiskFile::OpenRead(std::string_view name) {
  if (name.empty()) {
    handle_ = Bits(GetStdHandle(STD_INPUT_HANDLE));
    return;
  }
  name_ = name;
  // Others may go on reading and writing it, as on the other platforms. A directory is
  // refused here with "access denied".
  HANDLE h = CreateFileW(WideName(name_).c_str(), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) FileError(Op::kOpen, name_, static_cast<int>(GetLastError()));
  handle_ = Bits(h);
  owned_ = true;
}

void DiskFile::Create(std::string_view name, const DiskFile* guard) {
  name_ = name;
  bool guarded = guard && Valid(guard->handle_);
  if (name.empty()) {
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (guarded && SameFile(Handle(guard->handle_), out))
      FileError(Op::kCreate, name_, 5, kIsInput);
    handle_ = Bits(out);
    return;
  }
  if (guarded && SameFile(Handle(guard->handle_), name_))
    FileError(Op::kCreate, name_, 5, kIsInput);
  HANDLE h = CreateFileW(WideName(name_).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) FileError(Op::kCreate, name_, static_cast<int>(GetLastError()));
  handle_ = Bits(h);
  owned_ = true;
}

void DiskFile::Replace(std::string_view name, const DiskFile* guard) {
  if (name.empty()) return Create(name, guard);
  const std::string given(name);
  if (guard && Valid(guard->handle_) && SameFile(Handle(guard->handle_), given))
    FileError(Op::kCreate, given, 5, kIsInput);
  // The old file, opened as Create would write it: a read-only one stays as it is.
  HANDLE old =
      CreateFileW(WideName(given).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  const DWORD missing = old == INVALID_HANDLE_VALUE ? GetLastError() : 0;
  const bool there = old != INVALID_HANDLE_VALUE;
  const bool disk = there && GetFileType(old) == FILE_TYPE_DISK;
  if (there) CloseHandle(old);
  if (there && !disk) return Create(name, guard);  // a device, a pipe
  if (!there && missing != ERROR_FILE_NOT_FOUND)
    FileError(Op::kCreate, given, static_cast<int>(missing));
  name_ = name;
  wchar_t full[MAX_PATH + 1];
  wchar_t* file_part = nullptr;
  DWORD n = GetFullPathNameW(WideName(given).c_str(), MAX_PATH + 1, full, &file_part);
  if (n == 0 || n > MAX_PATH || !file_part) return Create(name, guard);
  const std::wstring folder(full, static_cast<std::size_t>(file_part - full));
  wchar_t temporary[MAX_PATH + 1] = L"";
  HANDLE h = INVALID_HANDLE_VALUE;
  if (GetTempFileNameW(folder.c_str(), L".cy", 0, temporary))
    h = CreateFileW(temporary, GENERIC_WRITE, FILE_SHARE_READ, nullptr, TRUNCATE_EXISTING,
                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD e = GetLastError();
    if (*temporary) DeleteFileW(temporary);
    // A folder that takes no new file may still hold a file that may be written.
    if (there && e == ERROR_ACCESS_DENIED) return Create(name, guard);
    FileError(Op::kCreate, name_, static_cast<int>(e));
  }
  handle_ = Bits(h);
  owned_ = true;
  replaces_ = NameOfWide(full);
  temporary_ = NameOfWide(temporary);
  AddStopHook(*this);
}

void DiskFile::AtStop(bool) {
  // The old file stays as it was: the new one goes.
  if (replaces_.empty()) return;
  if (Valid(handle_)) CloseHandle(Handle(handle_));
  handle_ = Bits(INVALID_HANDLE_VALUE);
  DeleteFileW(WideName(temporary_).c_str());
  replaces_.clear();
}

long DiskFile::Read(Byte* buf, std::size_t n) {
  DWORD got = 0;
  BOOL ok =
      ReadFile(Handle(handle_), buf, static_cast<DWORD>(std::min(n, kMaxTransfer)), &got, nullptr);
  // Ctrl-Break cuts a wait for the keyboard short (runtime_win32.cpp); a break noticed
  // here ends the run even where the bytes keep coming and nothing is shown.
  if (BreakPending()) return -kInterrupted;
  if (ok) return static_cast<long>(got);
  DWORD e = GetLastError();
  if (e == ERROR_BROKEN_PIPE || e == ERROR_HANDLE_EOF) return 0;  // the writer is done
  if (e == ERROR_OPERATION_ABORTED) return -kInterrupted;         // a slice of a wait ended
  return -static_cast<long>(e);
}

// A console types in its input code page.
std::optional<bool> DiskFile::TypedAsUtf8() const {
  if (GetFileType(Handle(handle_)) != FILE_TYPE_CHAR) return std::nullopt;
  return GetConsoleCP() == CP_UTF8;
}

long DiskFile::Write(const Byte* buf, std::size_t n) {
  DWORD put = 0;
  if (WriteFile(Handle(handle_), buf, static_cast<DWORD>(std::min(n, kMaxTransfer)), &put, nullptr))
    return static_cast<long>(put);
  DWORD e = GetLastError();
  if (e == ERROR_OPERATION_ABORTED)  // a slice of a wait ended, perhaps with part written
    return put ? static_cast<long>(put) : -kInterrupted;
  if (owned_) DropPartialBlock(Handle(handle_));
  return -static_cast<long>(e);
}

// A file on disk goes back by seeking; anything else is held by the reader.
int DiskFile::Remember(bool on) {
  start_ = -1;
  if (!on) return 0;
  LARGE_INTEGER at;
  if (GetFileType(Handle(handle_)) == FILE_TYPE_DISK &&
      SetFilePointerEx(Handle(handle_), LARGE_INTEGER{}, &at, FILE_CURRENT)) {
    start_ = at.QuadPart;
    return 0;
  }
  return kCannotSeek;
}

int DiskFile::Rewind() {
  if (start_ < 0) return -ERROR_SEEK;
  LARGE_INTEGER to;
  to.QuadPart = start_;
  return SetFilePointerEx(Handle(handle_), to, nullptr, FILE_BEGIN)
             ? 0
             : -static_cast<int>(GetLastError());
}

int DiskFile::Close() {
  if (!owned_ || !Valid(handle_)) return 0;
  BOOL ok = CloseHandle(Handle(handle_));
  DWORD e = ok ? 0 : GetLastError();
  handle_ = Bits(INVALID_HANDLE_VALUE);
  owned_ = false;
  if (!replaces_.empty()) {
    if (ok && !MoveFileExW(WideName(temporary_).c_str(), WideName(replaces_).c_str(),
                           MOVEFILE_REPLACE_EXISTING))
      ok = FALSE, e = GetLastError();
    if (!ok) DeleteFileW(WideName(temporary_).c_str());
    RemoveStopHook(*this);
    replaces_.clear();
    temporary_.clear();
  }
  return ok ? 0 : -static_cast<int>(e);
}

}  // namespace dos
