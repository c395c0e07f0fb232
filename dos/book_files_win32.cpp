// The book's files on Windows: every name reaches the system through its wide calls, in
// the one reading of file_names.h, and a path comes back from the system in UTF-8 with "/"
// between its parts, as the book's name rules take paths.
#include <windows.h>

#include <algorithm>
#include <vector>

#include "book_files.h"
#include "file_names.h"
#include "handles_win32.h"

namespace dos {
namespace {

// What path leads to, its links followed, opened for its attributes alone: a folder too,
// and a FIFO that Wine shows, without waiting for its writer.
class Followed {
 public:
  explicit Followed(std::string_view path)
      : h_(CreateFileW(WideName(path).c_str(), FILE_READ_ATTRIBUTES,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)) {}
  ~Followed() {
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
  }
  Followed(const Followed&) = delete;
  Followed& operator=(const Followed&) = delete;
  explicit operator bool() const { return h_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return h_; }

 private:
  HANDLE h_;
};

std::string Generic(std::wstring_view wide) {
  std::string path = NameOfWide(wide);
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

}  // namespace

BookFiles::Kind BookFiles::KindOf(std::string_view path) {
  Followed h(path);
  BY_HANDLE_FILE_INFORMATION info;
  if (!h || !GetFileInformationByHandle(h.get(), &info)) return Kind::kNone;
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return Kind::kFolder;
  if (GetFileType(h.get()) != FILE_TYPE_DISK || (info.dwFileAttributes & FILE_ATTRIBUTE_DEVICE))
    return Kind::kOther;
  return Kind::kFile;
}

std::string BookFiles::RealPath(std::string_view path) {
  Followed h(path);
  return h ? Generic(FinalPath(h.get())) : std::string();
}

std::optional<FileId> BookFiles::IdOf(std::string_view path) {
  Followed h(path);
  return h ? IdOfHandle(h.get()) : std::nullopt;
}

std::vector<std::string> BookFiles::List(std::string_view folder) {
  std::vector<std::string> names;
  std::wstring pattern = WideName(folder);
  if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW found;
  HANDLE find =
      FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring_view name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(NameOfWide(name));
  } while (FindNextFileW(find, &found));
  FindClose(find);
  std::sort(names.begin(), names.end());
  return names;
}

std::string BookFiles::ProgramFile() {
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) return Generic(std::wstring_view(path.data(), n));
    path.resize(path.size() * 2);
  }
}

}  // namespace dos
