// A book in one command: the master and every file that it pulls in, converted into a
// folder of their own with the support files and figures they need, so that the folder
// typesets as it stands.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "book_files.h"
#include "console.h"
#include "exporter.h"

namespace cyrout {

// What reads a book once it is written (pandoc, for cyrout --to): given the path of the
// converted master in DIR and DIR itself, the bytes of one more file of the book, named
// after the master with Extension() in place of its own, or nothing where it could not
// read the book (it keeps its reasons).
class BookReader {
 public:
  virtual std::string_view Extension() const = 0;
  virtual std::optional<std::string> Read(const std::string& master, const std::string& folder) = 0;

 protected:
  ~BookReader() = default;
};

struct BookParams {
  std::string_view folder;  // DIR, as typed
  // The master's run: its name as typed, parameters 2 and 3, the output form and the
  // reading; every other file of the book is converted whole, with "?" for parameter 2.
  Params master;
  std::string support;  // the folder of the TeX support files; empty where there is none
  // Reads the written book into one more file, where set.
  BookReader* reader = nullptr;
};

// The exit code of a book that is written but left out a file that it names (a reference
// that was not followed): apart from 0 and from every run-time error's number.
inline constexpr int kBookLeftOut = 20;

// The support files' folder for the running program: the installed tree's
// <prefix>/share/texmf/tex/latex/cyr beside its bin/, the tex/ beside the program (the
// Windows zip), else the source tree's tex/ that the build names, else none.
std::string FindSupportFolder(dos::BookFiles& files);

// Writes the book and its screen; gives the exit code, 0 or kBookLeftOut. A folder that
// breaks the rules (the sources' folder, or one that holds it), a file of DIR that no book
// wrote, and a failed file operation stop the run with a run-time error, as any run's.
int RunBook(dos::Console& screen, dos::BookFiles& files, const BookParams& params);

}  // namespace cyrout
