// cyrout --to: the converted paper, or a whole book, read by pandoc into a page to read
// (HTML with its formulas as MathML), a Word document or Markdown. One pipe to pandoc
// carries SW's macros as definitions that pandoc expands (tex/swmacros-pandoc.ltx) and
// the paper's text in UTF-8; pandoc's output comes back through the same process and is
// written by cyrout, and pandoc's messages name the lines of the paper itself.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "book.h"
#include "console.h"
#include "exporter.h"
#include "runtime.h"

namespace cyrout {

// A format that --to names: pandoc's writer for it, what its file's name ends in, and
// whether its formulas go as MathML and its page needs a title for the browser's tab.
struct PandocFormat {
  std::string_view name;
  std::string_view writer;
  std::string_view extension;
  bool page;
};
inline constexpr PandocFormat kPandocFormats[] = {
    {"html", "html5", ".html", true},
    {"docx", "docx", ".docx", false},
    {"md", "markdown", ".md", false},
};
const PandocFormat* FindPandocFormat(std::string_view name);

// The exit codes of a --to run that pandoc did not finish: pandoc is missing or cannot be
// started here, or it stopped (its messages say why). Neither is a usage's or a run-time
// error's number.
inline constexpr int kNoPandocExit = 69;
inline constexpr int kPandocFailedExit = 65;
static_assert(!dos::IsRunTimeError(kNoPandocExit) && !dos::IsRunTimeError(kPandocFailedExit));

// The output's name where -o gives none: the input's file name, in the current folder,
// its extension (a dot after the last folder separator, not first in the name) replaced
// by the format's; "output" for the standard input.
std::string PandocOutputName(std::string_view input, const PandocFormat& format);

// The input line of each converted line, as the export filter tells them. A run of lines
// that go one for one with input lines is one entry.
class LineMap final : public LineOrigins {
 public:
  void Wrote(long long input_line) override;
  // The input line of converted line n (from 1): past the last line (where pandoc found the
  // text ended too soon) the last one's, and 0 for a line from no input line.
  long long InputLine(long long n) const;

 private:
  // The first converted line of each run and its input line.
  std::vector<std::pair<long long, long long>> runs_;
  long long lines_ = 0;
};

// pandoc's messages about a text it read on its standard input, which held `prefix_lines`
// lines of definitions (named definitions_name) and then the converted paper, with each
// position in that text named as the paper's own: the paper's name and the input line of
// the converted line, the form pandoc gives a file it read by name. The paper's lines are
// mapped only where map is given; positions in named files stay as pandoc gave them.
std::string NamePositions(std::string_view messages, long long prefix_lines,
                          std::string_view definitions_name, std::string_view paper_name,
                          const LineMap* map);

struct PandocParams {
  const PandocFormat* format = nullptr;
  std::string_view input;   // parameter 1, the paper
  std::string_view output;  // the output's name; "-" is the standard output
  std::string_view style, keep;
  dos::Reading reading = dos::Reading::kGuess;
  bool quiet = false;
};

// The run for one paper: pandoc started, the definitions and the converted paper handed
// over, pandoc's output written to the output file. Gives the exit code, 0, or ends the
// program with pandoc's messages on standard error (see EndWithReport).
int RunPandoc(const PandocParams& params);

// The same for a book: the book written into its folder as --book writes it, in UTF-8,
// then its master read by pandoc, which follows its \input and \include into the book's
// folder, into one document beside the master in that folder. Gives the book's exit code.
int RunPandocBook(dos::Console& screen, dos::BookFiles& files, BookParams params,
                  const PandocFormat& format);

}  // namespace cyrout
