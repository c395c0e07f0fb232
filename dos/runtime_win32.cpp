// The platform side of the stops on Windows: its error codes as DOS numbers, Ctrl-Break
// through the console's control handler, the stop's lines and the exit itself.
#include <windows.h>

#include <string>

#include "disk_file.h"
#include "file_names.h"
#include "runtime.h"
#include "runtime_platform.h"

namespace dos {

// Bit 29 marks an application's own error codes, so no system error equals this one.
extern const int kInterrupted = 0x20000000;
extern const int kDiskFull = ERROR_DISK_FULL;
extern const char kErrorLineEnd[] = "\r\n";

namespace {

// The system's error codes that file calls meet, as the numbers the manual lists: DOS's
// own where the code is one (2 to 6), else the nearest listed one. kFault is a device's
// I/O error, a write fault or a read fault by the operation; a code not here falls back
// on the operation (UnknownError). So no run ends with a number the manual does not list:
// DOS's 150 (write-protected) is 005 as a read-only file system is on POSIX, a missing
// drive is a missing path, and a name the file system cannot take is a bad path.
constexpr int kFault = -1;
struct ErrorRow {
  DWORD error;
  int dos;
};
// clang-format off
constexpr ErrorRow kErrors[] = {
    {ERROR_FILE_NOT_FOUND,        2},
    {ERROR_NO_MORE_FILES,         2},
    {ERROR_PATH_NOT_FOUND,        3},
    {ERROR_INVALID_DRIVE,         3},    // a drive letter with no drive
    {ERROR_INVALID_NAME,          3},
    {ERROR_BAD_PATHNAME,          3},
    {ERROR_FILENAME_EXCED_RANGE,  3},
    {ERROR_DIRECTORY,             3},
    {ERROR_BAD_NETPATH,           3},
    {ERROR_BAD_NET_NAME,          3},
    {ERROR_CANT_RESOLVE_FILENAME, 3},    // links that loop
    {ERROR_TOO_MANY_OPEN_FILES,   4},
    {ERROR_ACCESS_DENIED,         5},
    {ERROR_INVALID_ACCESS,        5},
    {ERROR_CURRENT_DIRECTORY,     5},
    {ERROR_NOT_SAME_DEVICE,       5},
    {ERROR_WRITE_PROTECT,         5},
    {ERROR_SHARING_VIOLATION,     5},
    {ERROR_LOCK_VIOLATION,        5},
    {ERROR_NETWORK_ACCESS_DENIED, 5},
    {ERROR_FILE_EXISTS,           5},
    {ERROR_CANNOT_MAKE,           5},
    {ERROR_ALREADY_EXISTS,        5},
    {ERROR_DIR_NOT_EMPTY,         5},
    {ERROR_PRIVILEGE_NOT_HELD,    5},
    {ERROR_CANT_ACCESS_FILE,      5},
    {ERROR_INVALID_HANDLE,        6},
    {ERROR_HANDLE_DISK_FULL,      101},
    {ERROR_DISK_FULL,             101},
    {ERROR_NOT_ENOUGH_QUOTA,      101},
    {ERROR_BROKEN_PIPE,           101},  // the reader has gone
    {ERROR_NO_DATA,               101},
    {ERROR_BAD_UNIT,              152},  // drive not ready
    {ERROR_NOT_READY,             152},
    {ERROR_BAD_COMMAND,           152},
    {ERROR_BAD_LENGTH,            152},
    {ERROR_NOT_DOS_DISK,          152},
    {ERROR_OUT_OF_PAPER,          152},
    {ERROR_WRONG_DISK,            152},
    {ERROR_DEV_NOT_EXIST,         152},
    {ERROR_NO_MEDIA_IN_DRIVE,     152},
    {ERROR_UNRECOGNIZED_MEDIA,    152},
    {ERROR_WRITE_FAULT,           160},
    {ERROR_READ_FAULT,            161},
    {ERROR_CRC,                   kFault},
    {ERROR_SEEK,                  kFault},
    {ERROR_SECTOR_NOT_FOUND,      kFault},
    {ERROR_GEN_FAILURE,           kFault},
    {ERROR_IO_DEVICE,             kFault},
    {ERROR_FILE_CORRUPT,          kFault},
    {ERROR_DISK_CORRUPT,          kFault},
};
// clang-format on

constexpr bool AllListed() {
  for (const ErrorRow& row : kErrors)
    if (row.dos != kFault && !IsRunTimeError(row.dos)) return false;
  return true;
}
static_assert(AllListed());

HANDLE main_thread = nullptr;
HANDLE slices = nullptr;    // the timer that ends the slices of the waits
volatile LONG cutting = 0;  // a wait is open

// Runs in a thread of its own. A wait for the keyboard is cut short, as on DOS, so that
// the read that was waiting notices the break.
BOOL WINAPI OnControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;  // closing: the default
  NoteBreak();
  if (main_thread) CancelSynchronousIo(main_thread);
  return TRUE;
}

// Runs in a thread of the pool at the end of every slice: a call that began to wait just
// after the break was noted is cut short all the same.
VOID CALLBACK OnSliceEnd(PVOID, BOOLEAN) {
  if (cutting && BreakPending() && main_thread) CancelSynchronousIo(main_thread);
}

}  // namespace

// Where the folder a name is in is missing: "path not found", as DOS says of a file in a
// missing folder or on a missing drive, whichever of the two the system reports. The
// separator stays: C:\ stands for the root and Q: for the drive's current folder.
bool ParentMissing(const char* name) {
  std::string_view path(name);
  std::size_t cut = path.find_last_of(kDirectorySeparators);
  if (cut == std::string_view::npos) return false;
  DWORD a = GetFileAttributesW(WideName(path.substr(0, cut + 1)).c_str());
  return a == INVALID_FILE_ATTRIBUTES || !(a & FILE_ATTRIBUTE_DIRECTORY);
}

int DosError(int os_error, Op op, const char* name) {
  if (os_error == ERROR_FILE_NOT_FOUND && name && ParentMissing(name)) return 3;
  for (const ErrorRow& row : kErrors)
    if (row.error == static_cast<DWORD>(os_error))
      return row.dos == kFault ? FaultError(op) : row.dos;
  return UnknownError(op);
}

void InstallBreakHandler() {
  DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &main_thread, 0,
                  FALSE, DUPLICATE_SAME_ACCESS);
  SetConsoleCtrlHandler(OnControl, TRUE);
  // One timer for the whole run, which does nothing while no wait is open. It starts here,
  // not at the first wait: that may be the stop's own, and 32-bit Wine can crash when the
  // process ends while the timer's thread is still starting.
  CreateTimerQueueTimer(&slices, nullptr, OnSliceEnd, nullptr, kWaitSliceMs, kWaitSliceMs,
                        WT_EXECUTEDEFAULT);
}

void CutWaitsShort(bool on) {
  InterlockedExchange(&cutting, on ? 1 : 0);
}

long long MonotonicMs() {
  return static_cast<long long>(GetTickCount64());
}

// Written at a stop: a reader that takes nothing is given up. The lines are text in the
// one reading of names, UTF-8: a console is given them in UTF-16, whatever its code page,
// and a file or a pipe takes the UTF-8 bytes, as on POSIX.
void WriteStandard(Stream stream, const char* p, std::size_t n) {
  HANDLE out = GetStdHandle(stream == Stream::kOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  Wait wait(Wait::kStopping);
  DWORD mode;
  if (GetConsoleMode(out, &mode)) {
    std::wstring wide = WideName(std::string_view(p, n));
    const wchar_t* w = wide.data();
    for (DWORD left = static_cast<DWORD>(wide.size()), put = 0; left && !wait.GiveUp();
         w += put, left -= put) {
      if (!WriteConsoleW(out, w, left, &put, nullptr) || put == 0) return;
      wait.Moved();
    }
    return;
  }
  while (n && !wait.GiveUp()) {
    DWORD w = 0;
    DWORD chunk = n > 0x10000 ? 0x10000 : static_cast<DWORD>(n);
    BOOL ok = WriteFile(out, p, chunk, &w, nullptr);
    if (!ok && w == 0 && GetLastError() == ERROR_OPERATION_ABORTED) continue;
    if (w == 0) return;
    wait.Moved();
    p += w;
    n -= w;
  }
}

// The system's message, in English where the system has it, else in its own language;
// without the final full stop and line end, so that it ends the line.
std::string SystemReason(int os_error) {
  if (os_error == kInterrupted) return "Interrupted";
  constexpr DWORD kFlags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  wchar_t text[512];
  DWORD e = static_cast<DWORD>(os_error);
  DWORD n = FormatMessageW(kFlags, nullptr, e, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), text,
                           512, nullptr);
  if (n == 0) n = FormatMessageW(kFlags, nullptr, e, 0, text, 512, nullptr);
  while (n && (text[n - 1] == L'\r' || text[n - 1] == L'\n' || text[n - 1] == L' ' ||
               text[n - 1] == L'.'))
    --n;
  if (n == 0) return "system error " + std::to_string(e);
  return NameOfWide(std::wstring_view(text, n));
}

void ExitNow(int code) {
  ExitProcess(static_cast<UINT>(code));
}

}  // namespace dos
