// The platform side of the answers before a run, in a browser: there is no terminal, and
// the names are those of the in-memory file system.
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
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

bool SameFile(std::string_view a, std::string_view b) {
  struct stat sa, sb;
  const bool has_a = ::stat(std::string(a).c_str(), &sa) == 0;
  const bool has_b = ::stat(std::string(b).c_str(), &sb) == 0;
  if (has_a && has_b) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  if (has_a != has_b) return false;
  std::error_code ea, eb;
  namespace fs = std::filesystem;
  return fs::absolute(fs::path(a), ea).lexically_normal() ==
         fs::absolute(fs::path(b), eb).lexically_normal();
}

}  // namespace dos
