// The book's files on this platform's file system.
#include "book_files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#if defined(_WIN32)
#include <windows.h>
#elif defined(__linux__)
#include <unistd.h>
#endif

namespace dos {
namespace fs = std::filesystem;

namespace {

fs::path PathOf(std::string_view path) {
  return fs::path(std::string(path));
}

}  // namespace

BookFiles::Kind BookFiles::KindOf(std::string_view path) {
  std::error_code ec;
  const fs::file_status st = fs::status(PathOf(path), ec);
  if (ec || !fs::exists(st)) return Kind::kNone;
  if (fs::is_regular_file(st)) return Kind::kFile;
  return fs::is_directory(st) ? Kind::kFolder : Kind::kOther;
}

std::string BookFiles::RealPath(std::string_view path) {
  std::error_code ec;
  fs::path real = fs::canonical(PathOf(path), ec);
  return ec ? std::string() : real.generic_string();
}

std::vector<std::string> BookFiles::List(std::string_view folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(PathOf(folder), ec), end; !ec && it != end; it.increment(ec))
    names.push_back(it->path().filename().generic_string());
  std::sort(names.begin(), names.end());
  return names;
}

std::unique_ptr<DiskFile> BookFiles::OpenRead(std::string_view path) {
  auto file = std::make_unique<DiskFile>();
  file->OpenRead(path);
  return file;
}

std::unique_ptr<OutFolder> BookFiles::OpenFolder(std::string_view path) {
  return std::make_unique<OutFolder>(path);
}

std::string BookFiles::ProgramFile() {
#if defined(_WIN32)
  wchar_t path[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  return n > 0 && n < MAX_PATH ? fs::path(path).generic_string() : std::string();
#elif defined(__linux__)
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : self.generic_string();
#elif defined(__EMSCRIPTEN__)
  // The page's build packs the programs' tree into the in-memory file system as it is
  // installed: the support files under share/ beside this bin/.
  return "/cyr/bin/cyrout";
#else
  return {};
#endif
}

}  // namespace dos
