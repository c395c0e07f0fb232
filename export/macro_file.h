// SW's macro-file line, the line that loads SW's own macros: in every form that papers
// carry it, so that the output can load its own support there instead.
#pragma once

#include <cstddef>

#include "positions.h"

namespace cyrout {

// Where a macro-file command stands on a line: from offset begin (after the line's leading
// blanks) up to offset end, after its name or its closing brace. No command where end is 0.
struct MacroFileCommand {
  std::size_t begin = 0, end = 0;
  bool braced = false;  // "\input{...}" rather than "\input ..."
  explicit operator bool() const { return end != 0; }
};

// The macro-file command that begins line, after blanks: "\input" with SW's macro file
// named after blanks (SW 2.x: "\input tcilatex") or in braces (SW 5.x: "\input{tcilatex}"),
// the name in either case as DOS wrote it, with ".tex" or without, a folder before it, and
// in braces blanks around it. A name that goes on ("tcilatexold", "tcilatex.sty") is
// some other file; a line that begins with a comment holds no command.
MacroFileCommand FindMacroFileCommand(dos::Bytes line);

}  // namespace cyrout
