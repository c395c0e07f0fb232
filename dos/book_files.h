// The files of a book as the book driver reaches them: what a path leads to, folders, the
// files it reads and the folder it writes into. The one object through which a book
// touches the disk, so that a test sees every path that a book reads or writes.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "disk_file.h"
#include "out_folder.h"

namespace dos {

class BookFiles {
 public:
  virtual ~BookFiles() = default;

  enum class Kind { kNone, kFile, kFolder, kOther };
  // What path leads to, links followed.
  virtual Kind KindOf(std::string_view path);
  // The absolute path with every link followed and no "." or "..", or empty where nothing
  // is there.
  virtual std::string RealPath(std::string_view path);
  // The names of the files and folders in folder, sorted; none where it cannot be read.
  virtual std::vector<std::string> List(std::string_view folder);
  // As DiskFile's OpenRead, on a file of its own.
  virtual std::unique_ptr<DiskFile> OpenRead(std::string_view path);
  // The folder that the book writes into, made where it is missing (see OutFolder).
  virtual std::unique_ptr<OutFolder> OpenFolder(std::string_view path);
  // The file of the running program, or empty where the platform does not say.
  virtual std::string ProgramFile();
};

}  // namespace dos
