// The answers given before a run: help, version and the usages.
#include "usage.h"

#include <cstdio>
#include <string>

namespace dos {
namespace {

constexpr std::size_t kSummaryWidth = 72;
// The help's lists: a tag from column 3, its text from column kTextColumn + 1; a longer
// tag has its text on the next line.
constexpr std::size_t kTagIndent = 2, kTextColumn = 14;

void Put(std::FILE* stream, std::string_view text) {
  PutText(stream, text);
}

std::size_t Letters(std::string_view word) {
  std::size_t n = 0;
  for (unsigned char c : word) n += (c & 0xC0) != 0x80;
  return n;
}

std::string HelpList(std::string_view title, std::span<const HelpEntry> entries) {
  if (entries.empty()) return {};
  std::string out(1, '\n');
  out.append(title).append(":\n");
  for (const HelpEntry& e : entries) {
    std::string line(kTagIndent, ' ');
    line.append(e.tag);
    if (Letters(line) + 1 < kTextColumn) {
      line.append(kTextColumn - Letters(line), ' ');
    } else {
      line.append("\n").append(kTextColumn, ' ');
    }
    out += line;
    out += WrapText(e.text, kSummaryWidth, kTextColumn);
  }
  return out;
}

}  // namespace

std::string WrapText(std::string_view text, std::size_t width, std::size_t indent) {
  std::string out;
  std::size_t column = 0;
  bool line_empty = true;
  while (!text.empty()) {
    std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) break;
    text.remove_prefix(start);
    std::string_view word = text.substr(0, text.find(' '));
    text.remove_prefix(word.size());
    std::size_t letters = Letters(word);
    if (!line_empty && indent + column + 1 + letters > width) {
      out.push_back('\n');
      out.append(indent, ' ');
      column = 0;
      line_empty = true;
    }
    if (!line_empty) out.push_back(' '), ++column;
    out.append(word);
    column += letters;
    line_empty = false;
  }
  if (!line_empty) out.push_back('\n');
  return out;
}

int UsageError(const ProgramHelp& help, std::string_view problem) {
  if (!problem.empty()) {
    Put(stderr, help.program);
    Put(stderr, ": ");
    Put(stderr, problem);
    Put(stderr, "\n");
  }
  Put(stderr, help.usage);
  Put(stderr, "\n");
  std::fflush(stderr);
  return kUsageExit;
}

std::string ShellWord(std::string_view word) {
  if (!word.empty() && word.find_first_of(" \t\n'\"\\$`*?[]{}()<>|&;#~!") == word.npos)
    return std::string(word);
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

StartUp AnswerBeforeRun(const CommandLine& args, const ProgramHelp& help) {
  ParsedCommandLine parsed = ParseCommandLine(args, help.id);
  StartUp start{std::nullopt, parsed.options, parsed.params};
  const Options& o = parsed.options;
  std::string problem = parsed.error;
  bool meant = parsed.meant;
  std::vector<std::string> meant_params;
  for (std::string_view p : parsed.params.All()) meant_params.emplace_back(p);
  if (meant && help.check && !o.help && !o.version) {
    if (std::optional<ParamProblem> p = help.check(parsed.params, o)) {
      if (problem.empty()) problem = p->problem;
      meant = p->meant.has_value();
      if (meant) meant_params = *p->meant;
    }
  }
  if (!problem.empty()) {
    if (meant) {
      std::string command(help.program);
      for (const std::string& w : parsed.meant_options) command.append(" ").append(ShellWord(w));
      // A parameter that would read as an option goes after the end of the options.
      for (const std::string& w : meant_params)
        if (w.size() > 1 && w[0] == '-') {
          command.append(" --");
          break;
        }
      for (const std::string& w : meant_params) command.append(" ").append(ShellWord(w));
      problem += "; did you mean: " + command;
    }
    start.exit_code = UsageError(help, problem);
  } else if (o.help) {
    Put(stdout, help.usage);
    Put(stdout, "\n\n");
    Put(stdout, WrapText(help.summary, kSummaryWidth));
    Put(stdout, HelpList("Arguments", help.arguments));
    Put(stdout, HelpList("Options", help.options));
    Put(stdout, "\nThe manual page ");
    Put(stdout, help.program);
    Put(stdout, "(1) tells the rest.\n");
    start.exit_code = std::fflush(stdout) == 0 ? 0 : 1;
  } else if (o.version) {
    Put(stdout, help.program);
    Put(stdout, " ");
    Put(stdout, help.version);
    Put(stdout, "\n");
    start.exit_code = std::fflush(stdout) == 0 ? 0 : 1;
  } else if (parsed.params.Param(1).empty() && StandardInputIsTerminal()) {
    start.exit_code = UsageError(help, {});
  }
  return start;
}

}  // namespace dos
