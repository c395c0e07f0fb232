// The platform side of the answers before a run, in a browser: there is no terminal, and
// the names are those of the in-memory file system.
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "options.h"
#include "usage.h"

namespace dos {

bool StandardInputIsTerminal() {
  return false;
}

void PutText(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

bool NameExists(std::string_view name) {
  struct stat st;
  return ::lstat(std::string(name).c_str(), &st) == 0;
}

}  // namespace dos
