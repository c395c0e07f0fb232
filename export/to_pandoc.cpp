// The --to run: pandoc started, the definitions and the converted text handed to it,
// its output and its messages taken back.
#include "to_pandoc.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "child_process.h"
#include "disk_file.h"
#include "pandoc_macros.h"
#include "runtime.h"
#include "text_file.h"

namespace cyrout {
namespace {

constexpr std::string_view kProgram = "pandoc";
constexpr std::string_view kDefinitionsName = "swmacros-pandoc.ltx";

// The converted text as pandoc reads it: a file of its own would have to be written
// somewhere, and pandoc reads a paper whole before it writes anything.
class PandocInput final : public dos::ByteSink {
 public:
  explicit PandocInput(dos::ChildProcess& pandoc) : pandoc_(pandoc) {}
  long Write(const dos::Byte* buf, std::size_t n) override {
    pandoc_.Send({buf, n});
    return static_cast<long>(n);
  }
  std::string_view Name() const override { return kProgram; }

 private:
  dos::ChildProcess& pandoc_;
};

long long LineCount(std::string_view text) {
  long long n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

// pandoc's command line: LaTeX in, the format out, a whole document (the title block
// comes only so), the output on its standard output for cyrout to write. Its LaTeX
// reader looks for \input and \include along TEXINPUTS, figures along the resource path.
std::vector<std::string> PandocArgs(const PandocFormat& format, std::string_view title,
                                    std::string_view resources,
                                    const std::vector<std::string>& inputs) {
  std::vector<std::string> args = {std::string(kProgram), "--from=latex",
                                   "--to=" + std::string(format.writer), "--standalone",
                                   "--resource-path=" + std::string(resources)};
  if (format.page) {
    args.push_back("--mathml");
    // The browser's tab shows the paper's name: pandoc would name a page whose paper has
    // no title after the pipe it read ("-"), and warn.
    args.push_back("--metadata=pagetitle:" + std::string(title));
  }
  args.insert(args.end(), inputs.begin(), inputs.end());
  return args;
}

// The folder part of a file's name, "." where it has none.
std::string FolderOf(std::string_view name) {
  const std::size_t slash = name.find_last_of(dos::kDirectorySeparators);
  if (slash == name.npos) return ".";
  return slash == 0 ? "/" : std::string(name.substr(0, slash));
}

// The name without its folders and its extension.
std::string BaseName(std::string_view name) {
  const std::size_t slash = name.find_last_of(dos::kDirectorySeparators);
  std::string_view base = slash == name.npos ? name : name.substr(slash + 1);
  const std::size_t dot = base.rfind('.');
  if (dot != base.npos && dot > 0) base = base.substr(0, dot);
  return std::string(base);
}

// Ends the run where pandoc is not there to be started, or cannot be, with the reason.
void EndWithout(dos::ChildProcess::Started started, int error) {
  switch (started) {
    case dos::ChildProcess::Started::kYes:
      return;
    case dos::ChildProcess::Started::kNotFound:
      dos::EndWithReport(kNoPandocExit,
                         "cyrout: --to needs pandoc, which is not installed here "
                         "(Debian: apt-get install pandoc)\n");
    case dos::ChildProcess::Started::kNotAvailable:
      dos::EndWithReport(kNoPandocExit,
                         "cyrout: --to is not available on this system: convert with --utf8 "
                         "and run pandoc on the result\n");
    case dos::ChildProcess::Started::kFailed:
      break;
  }
  dos::EndWithReport(kNoPandocExit,
                     "cyrout: cannot start pandoc: " + std::string(std::strerror(error)) + "\n");
}

void StartPandoc(dos::ChildProcess& pandoc, const std::vector<std::string>& args,
                 const std::vector<std::string>& settings) {
  const dos::ChildProcess::Started started = pandoc.Start(args, settings);
  EndWithout(started, pandoc.StartError());
}

// The end of a run once pandoc has ended: where it failed, its messages after a line that
// says so; else its messages, where it has any, below the run's screen.
[[noreturn]] void EndFailed(int status, std::string_view what, std::string messages) {
  if (!messages.empty() && messages.back() != '\n') messages += '\n';
  dos::EndWithReport(kPandocFailedExit, "cyrout: pandoc could not read " + std::string(what) +
                                            " (its exit status " + std::to_string(status) + ")" +
                                            (messages.empty() ? "\n" : ":\n") + messages);
}
int EndWell(int code, std::string messages) {
  if (messages.empty()) return code;
  if (messages.back() != '\n') messages += '\n';
  dos::EndWithReport(code, messages);
}

// pandoc's reading of a written book: the definitions on its standard input, then the
// master by its path, whose \input and \include it follows inside the book's folder.
class PandocBookReader final : public BookReader {
 public:
  explicit PandocBookReader(const PandocFormat& format) : format_(format) {}

  std::string_view Extension() const override { return format_.extension; }
  std::optional<std::string> Read(const std::string& master, const std::string& folder) override {
    dos::ChildProcess pandoc;
    StartPandoc(pandoc, PandocArgs(format_, BaseName(master), folder, {"-", master}),
                {"TEXINPUTS=" + folder});
    pandoc.Send(dos::AsBytes(kPandocMacros));
    status_ = pandoc.Finish();
    messages_ = NamePositions(pandoc.Messages(), LineCount(kPandocMacros), kDefinitionsName, master,
                              nullptr);
    master_ = master;
    if (status_ != 0) return std::nullopt;
    return pandoc.Output();
  }

  // After the book, which ended with code: what pandoc said of it.
  int End(int code) {
    if (status_ != 0) EndFailed(status_, "the book " + master_, messages_);
    return EndWell(code, messages_);
  }

 private:
  const PandocFormat& format_;
  int status_ = 0;
  std::string messages_, master_;
};

}  // namespace

const PandocFormat* FindPandocFormat(std::string_view name) {
  for (const PandocFormat& f : kPandocFormats)
    if (f.name == name) return &f;
  return nullptr;
}

std::string PandocOutputName(std::string_view input, const PandocFormat& format) {
  const std::string base = input.empty() ? "output" : BaseName(input);
  return (base.empty() ? "output" : base) + std::string(format.extension);
}

void LineMap::Wrote(long long input_line) {
  ++lines_;
  if (!runs_.empty()) {
    const auto& [first, from] = runs_.back();
    if (from > 0 && input_line == from + (lines_ - first)) return;
  }
  runs_.emplace_back(lines_, input_line);
}

long long LineMap::InputLine(long long n) const {
  if (n < 1 || lines_ == 0) return 0;
  n = std::min(n, lines_);
  // The last run that begins at or before n.
  std::size_t lo = 0, hi = runs_.size();
  while (hi - lo > 1) {
    const std::size_t mid = (lo + hi) / 2;
    (runs_[mid].first <= n ? lo : hi) = mid;
  }
  const auto& [first, from] = runs_[lo];
  return from > 0 ? from + (n - first) : 0;
}

namespace {

// The position that pandoc writes after "at " for a text it read without a name, at the
// start of text: "(line 12, column 7)", also after an empty name or "-", or "line 12
// column 7", also after "-"; its length is 0 where none stands there.
struct Position {
  std::size_t length = 0;
  bool parenthesized = false;
  long long line = 0;
  std::string_view column;
};

// Takes word off the front of text, where it stands there.
bool Take(std::string_view& text, std::string_view word) {
  if (text.substr(0, word.size()) != word) return false;
  text.remove_prefix(word.size());
  return true;
}
bool TakeNumber(std::string_view& text, std::string_view& digits) {
  std::size_t n = 0;
  while (n < text.size() && n < 18 && text[n] >= '0' && text[n] <= '9') ++n;
  if (n == 0) return false;
  digits = text.substr(0, n);
  text.remove_prefix(n);
  return true;
}

Position PositionAt(std::string_view text) {
  const std::size_t size = text.size();
  Position p;
  std::string_view line;
  if (!Take(text, "\"\" ")) Take(text, "\"-\" ");
  if (Take(text, "(line ") && TakeNumber(text, line) && Take(text, ", column ") &&
      TakeNumber(text, p.column) && Take(text, ")")) {
    p.parenthesized = true;
    p.line = std::stoll(std::string(line));
    p.length = size - text.size();
  }
  return p;
}

Position BarePositionAt(std::string_view text) {
  const std::size_t size = text.size();
  Position p;
  std::string_view line;
  Take(text, "- ");
  if (Take(text, "line ") && TakeNumber(text, line) && Take(text, " column ") &&
      TakeNumber(text, p.column)) {
    p.line = std::stoll(std::string(line));
    p.length = size - text.size();
  }
  return p;
}

}  // namespace

std::string NamePositions(std::string_view messages, long long prefix_lines,
                          std::string_view definitions_name, std::string_view paper_name,
                          const LineMap* map) {
  std::string out;
  for (std::size_t at = messages.find("at "); at != messages.npos; at = messages.find("at ", at)) {
    at += 3;
    const std::string_view rest = messages.substr(at);
    Position p = PositionAt(rest);
    if (p.length == 0) p = BarePositionAt(rest);
    if (p.length == 0) continue;
    std::string_view name = paper_name;
    long long line = p.line;
    if (line <= prefix_lines) {
      name = definitions_name;
    } else {
      line -= prefix_lines;
      if (map) line = map->InputLine(line);
    }
    out.append(messages.substr(0, at));
    const std::string number = std::to_string(line);
    if (p.parenthesized) {
      out.append("\"").append(name).append("\" (line ").append(number).append(", column ");
      out.append(p.column).append(")");
    } else {
      out.append(name).append(" line ").append(number).append(" column ").append(p.column);
    }
    messages.remove_prefix(at + p.length);
    at = 0;
  }
  out.append(messages);
  return out;
}

int RunPandoc(const PandocParams& params) {
  const PandocFormat& format = *params.format;
  // The paper's figures beside it; no other file is read, in particular not its chapters,
  // which only a book converts (TeX's \input would find them unconverted).
  dos::ChildProcess pandoc;
  StartPandoc(pandoc,
              PandocArgs(format, params.input.empty() ? "output" : BaseName(params.input),
                         FolderOf(params.input), {"-"}),
              {"TEXINPUTS=/dev/null"});
  const bool to_standard_output = params.output == dos::kStandardOutputName;
  dos::ReportOnStandardError(to_standard_output);
  dos::Console& screen = dos::RunScreen(params.quiet, to_standard_output);
  ShowTitle(screen);
  static dos::DiskFile input;
  input.OpenRead(params.input);
  pandoc.Send(dos::AsBytes(kPandocMacros));

  PandocInput sink(pandoc);
  static dos::TextReader in(input);
  auto out = std::make_unique<dos::TextWriter>(sink);
  auto exporter = std::make_unique<Exporter>(screen, in, *out);
  LineMap map;
  Params run{params.input, params.style, params.keep, params.output, true, params.reading};
  run.origins = &map;
  run.drop_support_line = true;
  exporter->Run(run);
  out->Close();
  const int status = pandoc.Finish();
  const std::string_view paper = params.input.empty() ? "the standard input" : params.input;
  const std::string messages =
      NamePositions(pandoc.Messages(), LineCount(kPandocMacros), kDefinitionsName, paper, &map);
  if (status != 0) EndFailed(status, paper, messages);
  // The input stays open until then: it guards itself against an output of its name. The
  // output is written as any run's, beside the old one until it is complete.
  static dos::DiskFile output;
  output.Replace(to_standard_output ? std::string_view() : params.output, &input);
  in.Close();
  auto writer = std::make_unique<dos::TextWriter>(output);
  writer->Write(dos::AsBytes(pandoc.Output()));
  writer->Close();
  return EndWell(0, messages);
}

int RunPandocBook(dos::Console& screen, dos::BookFiles& files, BookParams params,
                  const PandocFormat& format) {
  // Before the book is written: a missing pandoc is a run with nothing done.
  EndWithout(dos::ChildProcess::Find(kProgram), 0);
  PandocBookReader reader(format);
  params.master.utf8 = true;
  params.reader = &reader;
  return reader.End(RunBook(screen, files, params));
}

}  // namespace cyrout
