// The book's files: what every platform's form shares.
#include "book_files.h"

namespace dos {

std::unique_ptr<DiskFile> BookFiles::OpenRead(std::string_view path) {
  auto file = std::make_unique<DiskFile>();
  file->OpenRead(path);
  return file;
}

std::unique_ptr<OutFolder> BookFiles::OpenFolder(std::string_view path) {
  return std::make_unique<OutFolder>(path);
}

}  // namespace dos
