// The options before the file: one table for both filters, walked once.
#include "options.h"

namespace dos {
namespace {

// One row an option: its name as typed, then what it does, either a flag that it sets or
// a value that it takes from the next argument, whatever that argument is. value_name
// says what the value is, for the line that tells it is missing.
struct OptionRow {
  std::string_view name;
  bool Options::*flag;
  std::optional<std::string_view> Options::*value;
  std::string_view value_name;
};

// clang-format off
constexpr OptionRow kOptions[] = {
    {"--help",      &Options::help,      nullptr,          {}},
    {"-h",          &Options::help,      nullptr,          {}},
    {"--version",   &Options::version,   nullptr,          {}},
    {"-q",          &Options::quiet,     nullptr,          {}},
    // For the rare file that the look at its bytes takes the wrong way. "8bit" rather than
    // a code page's name: each program's own code page, the one it read before UTF-8.
    {"--from-utf8", &Options::from_utf8, nullptr,          {}},
    {"--from-8bit", &Options::from_8bit, nullptr,          {}},
    {"--utf8",      &Options::utf8,      nullptr,          {}},
    {"-o",          nullptr,             &Options::output, "a file name"},
    {"--book",      nullptr,             &Options::book,   "a folder"},
    {"--to",        nullptr,             &Options::to,     "a format: html, docx or md"},
};
// clang-format on

constexpr bool RowsWellFormed() {
  for (const OptionRow& row : kOptions) {
    if ((row.flag == nullptr) == (row.value == nullptr)) return false;
    if ((row.value == nullptr) != row.value_name.empty()) return false;
    if (row.name.size() < 2 || row.name[0] != '-') return false;
  }
  return true;
}
static_assert(RowsWellFormed(), "each option either sets a flag or takes a named value");

const OptionRow* Find(std::string_view arg) {
  for (const OptionRow& row : kOptions)
    if (row.name == arg) return &row;
  return nullptr;
}

}  // namespace

ParsedCommandLine ParseCommandLine(const CommandLine& args) {
  ParsedCommandLine parsed{{}, args, {}};
  int n = 1;
  for (; n <= args.Count(); ++n) {
    std::string_view arg = args.Param(n);
    const OptionRow* row = Find(arg);
    if (!row || NameExists(arg)) break;
    if (row->flag) {
      parsed.options.*(row->flag) = true;
      continue;
    }
    std::optional<std::string_view>& value = parsed.options.*(row->value);
    std::string_view given = args.Param(n + 1);
    if (n + 1 > args.Count() || given.empty()) {
      parsed.error = std::string(arg) + " needs " + std::string(row->value_name);
      break;
    }
    if (value) {
      parsed.error = std::string(arg) + " is given twice";
      break;
    }
    value = given;
    ++n;
  }
  if (parsed.error.empty() && parsed.options.from_utf8 && parsed.options.from_8bit)
    parsed.error = "--from-utf8 and --from-8bit exclude each other";
  parsed.params = args.After(n - 1);
  return parsed;
}

Reading InputReading(const Options& options) {
  return options.from_utf8   ? Reading::kUtf8
         : options.from_8bit ? Reading::kEightBit
                             : Reading::kGuess;
}

}  // namespace dos
