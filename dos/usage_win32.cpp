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

}  // namespace dos
