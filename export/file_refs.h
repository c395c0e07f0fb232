// The commands whose arguments name files on disk. A name is the file's own bytes, never
// text: the scan copies it as it stands, and a book follows it to the file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "short_string.h"
#include "text_file.h"

namespace cyrout {

enum class FileKind : dos::Byte {
  kText,          // a part of the paper: converted in a book
  kFigure,        // a picture: copied into a book with the forms pdflatex reads
  kBibliography,  // a comma list of BibTeX databases: copied into a book
};

// One row a command, matched as a whole control word (an optional "*" after it):
//   command     with its backslash
//   optional    "[...]" arguments before the first braced one are skipped
//   argument    which braced argument holds the name, from 1
//   extension   what TeX adds to a name that has none ("" where the name is looked up as
//               it stands or under the extensions of the driver)
//   kind        what a book does with the file
//   bare        the name may also follow blanks without braces, up to a blank, as TeX's
//               own "\input name"
// SW's sub-document form, %TCIMACRO{\QSubDoc{title}{\input{name}}}, names its file in the
// \input inside it: the \input row reads it there as anywhere.
struct FileRef {
  std::string_view command;
  bool optional;
  unsigned argument;
  std::string_view extension;
  FileKind kind;
  bool bare;
};
inline constexpr FileRef kFileRefs[] = {
    {"\\input", false, 1, ".tex", FileKind::kText, true},
    {"\\include", false, 1, ".tex", FileKind::kText, false},
    {"\\includegraphics", true, 1, "", FileKind::kFigure, false},
    {"\\bibliography", false, 1, ".bib", FileKind::kBibliography, false},
    // \FRAME{placement}{width}{height}{depth}{caption}{label}{file}{data}: SW's picture
    {"\\FRAME", false, 7, "", FileKind::kFigure, false},
};

// Where a reference stands on a line: its row, and the name as byte offsets from the
// line's start, [name_begin, name_end). No row where no reference starts at the offset,
// or where its name does not end on the line.
struct FileRefAt {
  const FileRef* ref = nullptr;
  std::size_t name_begin = 0, name_end = 0;
};

// The brace groups of a line, for the walks over groups that would otherwise each go on to
// the line's end: where each "{" closes, and from each offset the first byte at that
// offset's own level (past the groups that close) that ends a bracket group, a "]", or
// stops it, a "}" or a "{" that does not close. A brace or bracket after an odd run of
// backslashes is a character. Built over a line in one pass, the first time a walk on it
// runs long, and good while the line is (Reset at a new one).
class GroupIndex {
 public:
  static constexpr std::size_t kNone = 0xFFFF;  // no offset of a line of kLineSize bytes
  // The bytes that a walk over a group takes by itself before it asks the index: most
  // groups close within them, and the index costs a pass over the whole line.
  static constexpr std::size_t kShortWalk = 256;
  void Reset() { line_ = {}; }
  // Built over line, where it is not yet.
  void Cover(dos::Bytes line);
  bool Covers(dos::Bytes line) const {
    return line_.data() == line.data() && line_.size() >= line.size();
  }
  // The offset of the "}" that closes the "{" at offset open, or kNone.
  std::size_t Close(std::size_t open) const { return close_[open]; }
  // The first offset at or after from at its level that ends or stops a bracket group.
  std::size_t Stop(std::size_t from) const { return stop_[from]; }
  // The line's bytes from offset open (a "{") up to its "}" at offset close moved one on,
  // that "}" gone (the scan drops a button's braces so).
  void MoveGroupOn(std::size_t open, std::size_t close);

 private:
  dos::Bytes line_;
  std::array<std::uint16_t, dos::kLineSize + 1> close_, stop_;
};

// The reference whose backslash is at offset at of line; index, where given, takes over the
// walks over its groups that run long.
FileRefAt FindFileRef(dos::Bytes line, std::size_t at, GroupIndex* index = nullptr);

// What a run does with the names of the files that its input refers to. name is spelt as
// the input spells it: UTF-8 where the input is read as UTF-8, else SW's bytes. The answer
// is name itself where it stays, else the bytes to write in its place, spelt the same way.
// Without one, every name stays.
class FileNames {
 public:
  virtual dos::Bytes Name(const FileRef& ref, dos::Bytes name, bool utf8) = 0;

 protected:
  ~FileNames() = default;
};

}  // namespace cyrout
