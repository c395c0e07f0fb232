// A file as the file system knows it, whatever names and links lead to it: the device and
// inode on POSIX, the volume and the file's index on Windows. Two spellings of one name on
// a file system that ignores case, two hard links, and a link and its target are one file;
// comparing names cannot tell that, since only the file system knows how it compares them.
#pragma once

#include <compare>
#include <cstdint>

namespace dos {

struct FileId {
  std::uint64_t volume = 0;
  std::uint64_t high = 0, low = 0;  // the index: 128 bits where the file system has them
  auto operator<=>(const FileId&) const = default;
};

}  // namespace dos
