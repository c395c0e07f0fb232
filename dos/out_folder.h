// The one way to write into a folder that the program was given. Every name inside it is
// reached from the folder's own handle a part at a time, with no link followed on the way,
// and a file is written as a new file that takes its name only once it is complete: no
// file that was there (a hard link's other name, a FIFO, a device) is ever written
// through, and a stop leaves the name as it was.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text_file.h"

namespace dos {

class OutFolder final : StopHook {
 public:
  // A file of the folder, read; a new file, written.
  class Reader : public ByteSource {
   public:
    virtual ~Reader() = default;
  };
  class Writer : public ByteSink {
   public:
    virtual ~Writer() = default;
  };

  // What a name inside the folder is, its links not followed: kLink where the name, or a
  // folder on its way, is a link; kOther where it is neither file nor folder, or where a
  // part on its way is no folder.
  enum class Kind { kNone, kFile, kFolder, kLink, kOther };

  // Opens path as the folder to write into, making it and its missing parents as
  // "mkdir -p" does. A link that leads to a folder is the user's own way to name it and is
  // taken. Anything else that is no folder stops the run with 005 and says why; a failed
  // call stops it with its error.
  explicit OutFolder(std::string_view path);
  ~OutFolder();
  OutFolder(const OutFolder&) = delete;
  OutFolder& operator=(const OutFolder&) = delete;

  // The folder as given, and a name inside it as the lines for the user show it.
  const std::string& Path() const { return path_; }
  std::string Shown(std::string_view name) const;

  // Whether the folder is the folder at path (absolute, its links followed), or holds it:
  // folders compared as the file system knows them, whatever names lead to them.
  bool Is(std::string_view path) const;
  bool IsOrHolds(std::string_view path) const;

  // A name is a path inside the folder, its parts separated by "/", none of them empty,
  // "." or "..", and no NUL; another name stops the run, since no caller makes one.
  Kind KindOf(std::string_view name) const;
  // Opens name for reading: a regular file only, else the run stops with 005 and says why.
  std::unique_ptr<Reader> OpenRead(std::string_view name) const;
  // A new file that takes the name when it is closed: the sink's Close renames it over
  // whatever has the name. The folders on the way are made where missing; one that is a
  // link or no folder stops the run with 005. A stop before the Close removes the file.
  std::unique_ptr<Writer> Create(std::string_view name);

  // The new files while they are written are named so, with a number, in the folder
  // itself: no name that a program makes for its files has "~", and a killed run leaves
  // only these behind, which the next run's new files replace.
  static constexpr std::string_view kNewPrefix = ".cyrout~";
  static constexpr int kNewFiles = 4;  // under way at once, at most

 private:
  class NewFile;
  friend class NewFile;
  void AtStop(bool breaking) override;
  // The new file of number slot is done with: gone, or renamed already.
  void Release(int slot, bool remove);
  // What every platform's form shares (out_folder.cpp): a name's parts, none where it is
  // no name inside the folder (a "\\" in a part too, which no caller makes and Windows
  // takes for a separator), and the name of new file number slot.
  static std::vector<std::string> Parts(std::string_view name);
  static std::string NewName(int slot);

  std::string path_;
  long long handle_ = -1;  // the platform's handle of the folder
  bool busy_[kNewFiles] = {};
};

}  // namespace dos
