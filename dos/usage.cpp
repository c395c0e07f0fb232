// The answers given before a run: help, version and the usage on a terminal.
#include "usage.h"

#include <cstdio>
#include <string>

namespace dos {
namespace {

constexpr std::size_t kSummaryWidth = 72;
constexpr int kUsageExit = 2;

void Put(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

std::size_t Letters(std::string_view word) {
  std::size_t n = 0;
  for (unsigned char c : word) n += (c & 0xC0) != 0x80;
  return n;
}

}  // namespace

std::string WrapText(std::string_view text, std::size_t width) {
  std::string out;
  std::size_t column = 0;
  while (!text.empty()) {
    std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) break;
    text.remove_prefix(start);
    std::string_view word = text.substr(0, text.find(' '));
    text.remove_prefix(word.size());
    std::size_t letters = Letters(word);
    if (column && column + 1 + letters > width) {
      out.push_back('\n');
      column = 0;
    }
    if (column) out.push_back(' '), ++column;
    out.append(word);
    column += letters;
  }
  if (column) out.push_back('\n');
  return out;
}

std::optional<int> AnswerBeforeRun(const CommandLine& args, const ProgramHelp& help) {
  std::string_view first = args.Param(1);
  if (first.empty()) {
    if (!StandardInputIsTerminal()) return std::nullopt;
    Put(stderr, help.usage);
    Put(stderr, "\n");
    return kUsageExit;
  }
  bool asks_help = first == "--help" || first == "-h";
  if ((!asks_help && first != "--version") || NameExists(first)) return std::nullopt;
  if (asks_help) {
    Put(stdout, help.usage);
    Put(stdout, "\n\n");
    Put(stdout, WrapText(help.summary, kSummaryWidth));
    Put(stdout, "\nThe manual page ");
    Put(stdout, help.program);
    Put(stdout, "(1) tells the rest.\n");
  } else {
    Put(stdout, help.program);
    Put(stdout, " ");
    Put(stdout, help.version);
    Put(stdout, "\n");
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace dos
