// The run of the import filter: the screen, the two files and the line loop, in order.
#pragma once

#include <string_view>

#include "clock.h"
#include "console.h"
#include "options.h"
#include "text_file.h"

namespace cyrin {

// Where the run gets its files. Each call stops the run on failure, as the text files do;
// the program opens disk files, tests open memory ones.
class FileOpener {
 public:
  virtual dos::TextReader& OpenInput(std::string_view name) = 0;
  virtual dos::TextWriter& CreateOutput(std::string_view name) = 0;

 protected:
  ~FileOpener() = default;
};

// What a run did.
struct ImportResult {
  long long lines = 0;      // converted
  bool utf8 = false;        // the input was read as UTF-8
  long long stand_ins = 0;  // characters that SW has no code for, each written as "?"
};

// Shows the date, the title and the names, opens the input named by param1, decides how
// to read it (as reading forces, or as its bytes show) and shows that, creates the output
// under out_name or, where that is empty, under the name derived from param1, recodes
// every line and closes both files.
ImportResult RunImport(dos::Console& screen, const dos::DateTime& now, std::string_view param1,
                       FileOpener& files, std::string_view out_name = {},
                       dos::Reading reading = dos::Reading::kGuess);

}  // namespace cyrin
