// The platform side of the answers before a run, on Windows: the console is the terminal.
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "file_names.h"
#include "options.h"
#include "usage.h"

namespace dos {

bool StandardInputIsTerminal() {
  DWORD mode;
  return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

void PutText(std::FILE* stream, std::string_view text) {
  HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  DWORD mode;
  if (!GetConsoleMode(h, &mode)) {
    std::fwrite(text.data(), 1, text.size(), stream);
    return;
  }
  std::fflush(stream);  // what the stream holds comes first
  std::wstring wide = WideName(text);
  const wchar_t* p = wide.data();
  for (DWORD left = static_cast<DWORD>(wide.size()), put = 0; left; p += put, left -= put)
    if (!WriteConsoleW(h, p, left, &put, nullptr) || put == 0) return;
}

bool NameExists(std::string_view name) {
  return GetFileAttributesW(WideName(name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

namespace {

// The file's volume and index, which every name and link of it share; false where it is
// not there.
bool FileId(std::string_view name, BY_HANDLE_FILE_INFORMATION& info) {
  HANDLE h = CreateFileA(std::string(name).c_str(), FILE_READ_ATTRIBUTES,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  const bool ok = GetFileInformationByHandle(h, &info) != 0;
  CloseHandle(h);
  return ok;
}

}  // namespace

bool SameFile(std::string_view a, std::string_view b) {
  BY_HANDLE_FILE_INFORMATION ia, ib;
  const bool has_a = FileId(a, ia), has_b = FileId(b, ib);
  if (has_a && has_b)
    return ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
           ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
  if (has_a != has_b) return false;
  // Neither is there yet: the full paths, which Windows compares without regard to case.
  char fa[MAX_PATH + 1], fb[MAX_PATH + 1];
  DWORD na = GetFullPathNameA(std::string(a).c_str(), sizeof fa, fa, nullptr);
  DWORD nb = GetFullPathNameA(std::string(b).c_str(), sizeof fb, fb, nullptr);
  if (na == 0 || na > MAX_PATH || nb == 0 || nb > MAX_PATH) return a == b;
  return CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, fa, -1, fb, -1) == CSTR_EQUAL;
}

}  // namespace dos
