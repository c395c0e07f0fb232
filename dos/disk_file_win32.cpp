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

// A file for scratch data in the user's temporary folder (whose path holds the user's name,
// in any letters), gone when it is closed.
HANDLE ScratchFile() {
  wchar_t dir[MAX_PATH + 1], path[MAX_PATH + 1];
  DWORD n = GetTempPathW(MAX_PATH + 1, dir);
  if (n == 0 || n > MAX_PATH || !GetTempFileNameW(dir, L"cyr", 0, path))
    return INVALID_HANDLE_VALUE;
  return CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                     FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
}

bool WriteAll(HANDLE h, const Byte* p, std::size_t n) {
  while (n) {
    DWORD put = 0;
    if (!WriteFile(h, p, static_cast<DWORD>(std::min(n, kMaxTransfer)), &put, nullptr) || !put)
      return false;
    p += put;
    n -= put;
  }
  return true;
}

}  // namespace

DiskFile::~DiskFile() {
  if (owned_ && Valid(handle_)) CloseHandle(Handle(handle_));
  if (Valid(kept_)) CloseHandle(Handle(kept_));
  if (Valid(replay_)) CloseHandle(Handle(replay_));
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

long DiskFile::Read(Byte* buf, std::size_t n) {
  if (Valid(replay_)) {
    DWORD again = 0;
    if (!ReadFile(Handle(replay_), buf, static_cast<DWORD>(std::min(n, kMaxTransfer)), &again,
                  nullptr))
      return -static_cast<long>(GetLastError());
    // Read again while a second look remembers: kept for it as well.
    if (again && Valid(kept_) && !WriteAll(Handle(kept_), buf, again))
      return -static_cast<long>(GetLastError());
    if (again) return static_cast<long>(again);
    CloseHandle(Handle(replay_));  // all of it read again: the input goes on where it was
    replay_ = -1;
  }
  DWORD got = 0;
  BOOL ok =
      ReadFile(Handle(handle_), buf, static_cast<DWORD>(std::min(n, kMaxTransfer)), &got, nullptr);
  // Ctrl-Break cuts a wait for the keyboard short (runtime_win32.cpp); a break noticed
  // here ends the run even where the bytes keep coming and nothing is shown.
  if (BreakPending()) return -kInterrupted;
  if (ok && Valid(kept_) && !WriteAll(Handle(kept_), buf, got))
    return -static_cast<long>(GetLastError());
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

int DiskFile::Remember(bool on) {
  if (Valid(kept_)) CloseHandle(Handle(kept_));
  kept_ = start_ = -1;
  if (!on) return 0;
  LARGE_INTEGER at;
  if (GetFileType(Handle(handle_)) == FILE_TYPE_DISK &&
      SetFilePointerEx(Handle(handle_), LARGE_INTEGER{}, &at, FILE_CURRENT)) {
    start_ = at.QuadPart;
    return 0;
  }
  HANDLE h = ScratchFile();
  if (h == INVALID_HANDLE_VALUE) return -static_cast<int>(GetLastError());
  kept_ = Bits(h);
  return 0;
}

int DiskFile::Rewind() {
  LARGE_INTEGER to;
  if (start_ >= 0) {
    to.QuadPart = start_;
    return SetFilePointerEx(Handle(handle_), to, nullptr, FILE_BEGIN)
               ? 0
               : -static_cast<int>(GetLastError());
  }
  if (!Valid(kept_)) return -ERROR_SEEK;
  // A replay that a second look began before it was done: its rest follows what was kept.
  if (Valid(replay_)) {
    Byte rest[4096];
    DWORD got = 0;
    while (ReadFile(Handle(replay_), rest, sizeof rest, &got, nullptr) && got)
      if (!WriteAll(Handle(kept_), rest, got)) return -static_cast<int>(GetLastError());
    CloseHandle(Handle(replay_));
    replay_ = -1;
  }
  if (!SetFilePointerEx(Handle(kept_), LARGE_INTEGER{}, nullptr, FILE_BEGIN))
    return -static_cast<int>(GetLastError());
  replay_ = kept_;
  kept_ = -1;
  return 0;
}

int DiskFile::Close() {
  if (!owned_ || !Valid(handle_)) return 0;
  BOOL ok = CloseHandle(Handle(handle_));
  handle_ = Bits(INVALID_HANDLE_VALUE);
  owned_ = false;
  return ok ? 0 : -static_cast<int>(GetLastError());
}

}  // namespace dos
