// The files of a book as the book driver reaches them: what a path leads to, folders, and
// the files it opens and creates. The one object through which a book touches the disk,
// so that a test sees every path that a book reads or writes.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "disk_file.h"

namespace dos {

class BookFiles {
 public:
  virtual ~BookFiles() = default;

  enum class Kind { kNone, kFile, kFolder, kOther };
  // What path leads to, links followed.
  virtual Kind KindOf(std::string_view path);
  // True when path itself is a link.
  virtual bool IsLink(std::string_view path);
  // The absolute path with every link followed and no "." or "..", or empty where nothing
  // is there.
  virtual std::string RealPath(std::string_view path);
  // The names of the files and folders in folder, sorted; none where it cannot be read.
  virtual std::vector<std::string> List(std::string_view folder);
  // Makes the folder path (its parent exists); one that exists already is fine. Stops the
  // run on failure.
  virtual void MakeFolder(std::string_view path);
  // As DiskFile's OpenRead and Create, on a file of their own.
  virtual std::unique_ptr<DiskFile> OpenRead(std::string_view path);
  virtual std::unique_ptr<DiskFile> Create(std::string_view path, const DiskFile* guard);
  // The file of the running program, or empty where the platform does not say.
  virtual std::string ProgramFile();
};

}  // namespace dos
