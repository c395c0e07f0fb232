// The files of the disk as a book reaches them, with every path that it reads or lists and
// every folder that it writes into recorded: the one fake of the book's tests and fuzzer.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "book_files.h"

namespace testing_util {

struct RecordingFiles final : dos::BookFiles {
  std::unique_ptr<dos::DiskFile> OpenRead(std::string_view path) override {
    read.emplace_back(path);
    return BookFiles::OpenRead(path);
  }
  std::vector<std::string> List(std::string_view folder) override {
    read.emplace_back(folder);
    return BookFiles::List(folder);
  }
  std::unique_ptr<dos::OutFolder> OpenFolder(std::string_view path) override {
    folders.emplace_back(path);
    return BookFiles::OpenFolder(path);
  }
  std::vector<std::string> read, folders;
};

}  // namespace testing_util
