// The platform side of the answers before a run, on Windows: the console is the terminal.
#include <windows.h>

#include <string>

#include "file_names.h"
#include "options.h"
#include "usage.h"

namespace dos {

bool StandardInputIsTerminal() {
  DWORD mode;
  return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

bool NameExists(std::string_view name) {
  return GetFileAttributesW(WideName(name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace dos
