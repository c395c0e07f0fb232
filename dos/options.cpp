// The options of both filters: one table, walked once, and the near names that a hint
// puts right.
#include "options.h"

#include <algorithm>
#include <vector>

namespace dos {
namespace {

constexpr unsigned kBoth =
    static_cast<unsigned>(Program::kCyrout) | static_cast<unsigned>(Program::kCyrin);
constexpr unsigned kCyroutOnly = static_cast<unsigned>(Program::kCyrout);

// One row an option: its name as typed, the programs that take it, then what it does,
// either a flag that it sets or a value that it takes from the next argument, whatever
// that argument is. value_name says what the value is, for the line that tells it is
// missing.
struct OptionRow {
  std::string_view name;
  unsigned programs;
  bool Options::*flag;
  std::optional<std::string_view> Options::*value;
  std::string_view value_name;
};

// clang-format off
constexpr OptionRow kOptions[] = {
    {"--help",      kBoth,       &Options::help,      nullptr,          {}},
    {"-h",          kBoth,       &Options::help,      nullptr,          {}},
    {"--version",   kBoth,       &Options::version,   nullptr,          {}},
    {"-q",          kBoth,       &Options::quiet,     nullptr,          {}},
    // For the rare file that the look at its bytes takes the wrong way. "8bit" rather than
    // a code page's name: each program's own code page, the one it read before UTF-8.
    {"--from-utf8", kBoth,       &Options::from_utf8, nullptr,          {}},
    {"--from-8bit", kBoth,       &Options::from_8bit, nullptr,          {}},
    {"--utf8",      kCyroutOnly, &Options::utf8,      nullptr,          {}},
    {"-o",          kBoth,       nullptr,             &Options::output, "a file name"},
    {"--book",      kCyroutOnly, nullptr,             &Options::book,   "a folder"},
    {"--to",        kCyroutOnly, nullptr,             &Options::to,     "a format: html, docx or md"},
};
// clang-format on

constexpr bool RowsWellFormed() {
  for (const OptionRow& row : kOptions) {
    if ((row.flag == nullptr) == (row.value == nullptr)) return false;
    if ((row.value == nullptr) != row.value_name.empty()) return false;
    if (row.name.size() < 2 || row.name[0] != '-') return false;
    if (row.programs == 0 || (row.programs & ~kBoth) != 0) return false;
  }
  return true;
}
static_assert(RowsWellFormed(), "each option either sets a flag or takes a named value");

// Words that a user may write for what an option's name says otherwise, in the names as
// Normalized gives them: a code page's name for the 8-bit reading, and plain words for the
// one-letter options. A piece is replaced wherever it stands; a word only as the whole name.
struct Spelling {
  std::string_view written, meant;
};
constexpr Spelling kPieces[] = {
    {"windows1251", "8bit"}, {"win1251", "8bit"}, {"cp1251", "8bit"}, {"cp866", "8bit"},
    {"ibm866", "8bit"},      {"1251", "8bit"},    {"866", "8bit"},    {"ansi", "8bit"},
    {"eightbit", "8bit"},    {"unicode", "utf8"},
};
constexpr Spelling kWords[] = {
    {"quiet", "q"},    {"silent", "q"},    {"output", "o"}, {"out", "o"},
    {"usage", "help"}, {"folder", "book"}, {"dir", "book"},
};

bool Takes(const OptionRow& row, Program program) {
  return (row.programs & static_cast<unsigned>(program)) != 0;
}

const OptionRow* Find(std::string_view name) {
  for (const OptionRow& row : kOptions)
    if (row.name == name) return &row;
  return nullptr;
}

// A name as a hint compares it: lower case, its letters and digits alone, the words of
// kPieces and kWords put right.
std::string Normalized(std::string_view name) {
  std::string s;
  for (char c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) s += c;
  }
  for (const Spelling& p : kPieces) {
    for (std::size_t at; (at = s.find(p.written)) != std::string::npos;)
      s.replace(at, p.written.size(), p.meant);
  }
  for (const Spelling& w : kWords)
    if (s == w.written) s = w.meant;
  return s;
}

// The edits (a letter put in, taken out, changed or two swapped) that make a into b.
std::size_t Distance(std::string_view a, std::string_view b) {
  // Three rows of the table: for a's letters up to i - 2, i - 1 and i.
  std::vector<std::size_t> two(b.size() + 1), one(b.size() + 1), row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) one[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      row[j] = std::min({one[j] + 1, row[j - 1] + 1, one[j - 1] + (a[i - 1] != b[j - 1])});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        row[j] = std::min(row[j], two[j - 2] + 1);
    }
    two.swap(one);
    one.swap(row);
  }
  return one[b.size()];
}

}  // namespace

std::string_view ProgramName(Program program) {
  return program == Program::kCyrout ? "cyrout" : "cyrin";
}

std::string_view NearestOption(std::string_view unknown, Program program) {
  const std::string u = Normalized(unknown);
  if (u.empty()) return {};
  // The first test that picks out one option decides; one that fits several is no hint.
  enum Test { kSame, kStart, kInside, kSlip };
  for (Test test : {kSame, kStart, kInside, kSlip}) {
    const OptionRow* found = nullptr;
    int fits = 0;
    for (const OptionRow& row : kOptions) {
      if (!Takes(row, program) || (found && found->flag == row.flag && found->value == row.value))
        continue;  // a second name of the same option is no second option
      const std::string n = Normalized(row.name);
      bool fit = false;
      switch (test) {
        case kSame:
          fit = n == u;
          break;
        case kStart:
          fit = u.size() >= 2 && n.starts_with(u);
          break;
        case kInside:
          fit = u.size() >= 3 && n.find(u) != std::string::npos;
          break;
        case kSlip:
          fit = u.size() >= 3 && Distance(u, n) <= (u.size() >= 6 ? 2u : 1u);
          break;
      }
      if (fit) found = &row, ++fits;
    }
    if (fits == 1) return found->name;
    if (fits > 1) return {};
  }
  return {};
}

ParsedCommandLine ParseCommandLine(const CommandLine& args, Program program) {
  ParsedCommandLine parsed;
  std::vector<std::string_view> params;
  auto fail = [&](std::string error, bool meant) {
    if (parsed.error.empty()) parsed.error = std::move(error);
    parsed.meant = parsed.meant && meant;
  };
  bool options_end = false;
  for (int n = 1; n <= args.Count() && parsed.meant; ++n) {
    std::string_view arg = args.Param(n);
    if (options_end || arg.size() < 2 || arg[0] != '-') {
      params.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_end = true;
      continue;
    }
    // A long option's value may follow "=".
    std::string_view name = arg;
    std::optional<std::string_view> attached;
    if (std::size_t eq = arg.find('='); arg.starts_with("--") && eq != arg.npos) {
      name = arg.substr(0, eq);
      attached = arg.substr(eq + 1);
    }
    const OptionRow* row = Find(name);
    if (!row || !Takes(*row, program)) {
      std::string_view near = NearestOption(name, program);
      std::string quoted(1, '\'');
      quoted.append(name).push_back('\'');
      if (row) {
        const Program other = program == Program::kCyrout ? Program::kCyrin : Program::kCyrout;
        fail(std::string(name) + " is an option of " + std::string(ProgramName(other)) +
                 ", not of " + std::string(ProgramName(program)),
             !near.empty());
      } else {
        fail("unknown option " + quoted, !near.empty());
      }
      if (near.empty()) break;
      row = Find(near);  // the rest of the command as the option meant
    }
    if (row->flag) {
      if (attached) {
        fail(std::string(row->name) + " takes no value", false);
        break;
      }
      parsed.options.*(row->flag) = true;
      parsed.meant_options.emplace_back(row->name);
      continue;
    }
    std::optional<std::string_view>& value = parsed.options.*(row->value);
    std::string_view given = attached ? *attached : args.Param(n + 1);
    if (given.empty() || (!attached && n + 1 > args.Count())) {
      fail(std::string(row->name) + " needs " + std::string(row->value_name), false);
      break;
    }
    if (value) {
      fail(std::string(row->name) + " is given twice", false);
      break;
    }
    value = given;
    parsed.meant_options.emplace_back(row->name);
    parsed.meant_options.emplace_back(given);
    if (!attached) ++n;
  }
  if (parsed.error.empty() && parsed.options.from_utf8 && parsed.options.from_8bit)
    fail("--from-utf8 and --from-8bit exclude each other", false);
  parsed.params = CommandLine(std::move(params));
  return parsed;
}

Reading InputReading(const Options& options) {
  return options.from_utf8   ? Reading::kUtf8
         : options.from_8bit ? Reading::kEightBit
                             : Reading::kGuess;
}

}  // namespace dos
