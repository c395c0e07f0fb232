// The fallback for SW's shells: where the paper's preamble is kept, a line of it that names a
// shell (a file sw20NAME) gets a line before it that, when TeX runs and only where TeX finds
// no file of that name, has LaTeX load the generic shell of tex/ (swfallback.tex) instead.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "exporter.h"

namespace cyrout {
namespace {

using dos::Byte;
using dos::Bytes;

// Where a command names its files:
//   kOptions   the list in brackets right after it, as in \documentstyle[thmsa,sw20jart]{...}
//   kArgument  the list in braces, after any brackets, as in \usepackage[...]{amsmath,sw20jart}
//   kInput     one name in braces, or without them up to a blank, as in \input sw20jart.sty
enum class Part : unsigned char { kOptions, kArgument, kInput };

// The commands that load a shell: each row one part of a command that names files, and the
// extension that LaTeX puts after each name there (none for \input, which takes the name as
// it stands). A command matches as a whole control word only, so \LoadClass does not match
// \LoadClassWithOptions, which has its own row.
struct ShellForm {
  std::string_view command;
  Part part;
  std::string_view extension;
};
constexpr ShellForm kShellForms[] = {
    {"\\documentclass", Part::kArgument, ".cls"},
    {"\\documentstyle", Part::kOptions, ".sty"},
    {"\\documentstyle", Part::kArgument, ".cls"},
    {"\\LoadClass", Part::kArgument, ".cls"},
    {"\\LoadClassWithOptions", Part::kArgument, ".cls"},
    {"\\usepackage", Part::kArgument, ".sty"},
    {"\\RequirePackage", Part::kArgument, ".sty"},
    {"\\RequirePackageWithOptions", Part::kArgument, ".sty"},
    {"\\input", Part::kInput, ""},
};

constexpr std::string_view kShellPrefix = "sw20";

// The fallback line, around the file's name twice:
//   \IfFileExists{NAME}{}{\input{swfallback}\SWShellFallback{NAME}}
// TeX's own \input of a name without braces takes no substitute, so that form has a macro
// of its own, which reads the next \input of the name as \input{NAME}.
constexpr std::string_view kCheck = "\\IfFileExists{";
constexpr std::string_view kLoad = "}{}{\\input{swfallback}";
constexpr std::string_view kDeclare = "\\SWShellFallback{";
constexpr std::string_view kDeclareInput = "\\SWShellFallbackInput{";
constexpr std::string_view kEnd = "}}";

// A longer name is no shell's; the longest fallback line fits its store.
constexpr std::size_t kMaxName = 64, kMaxExtension = 4;
constexpr std::size_t kFallbackSize = 255;
static_assert(kCheck.size() + kLoad.size() + kDeclareInput.size() + kEnd.size() +
                  2 * (kMaxName + kMaxExtension) <=
              kFallbackSize);
static_assert([] {
  for (const ShellForm& f : kShellForms)
    if (f.extension.size() > kMaxExtension) return false;
  return true;
}());

// The three letters that follow the backslash of a command above or of "\begin{document}",
// each as one number: at the other backslashes (SW's letter forms and punctuation, most of
// them) the walk moves on after one compare for each.
constexpr std::uint32_t KeyOf(std::string_view command) {
  return static_cast<Byte>(command[1]) | static_cast<Byte>(command[2]) << 8 |
         static_cast<std::uint32_t>(static_cast<Byte>(command[3])) << 16;
}
constexpr auto kCommandStarts = [] {
  std::array<std::uint32_t, std::size(kShellForms) + 1> keys{};
  for (std::size_t i = 0; i < std::size(kShellForms); ++i) keys[i] = KeyOf(kShellForms[i].command);
  keys.back() = KeyOf(kBeginDocument);
  return keys;
}();
bool MayBeCommand(const Line& line, std::size_t pos) {
  const std::uint32_t key =
      line.At(pos + 1) | line.At(pos + 2) << 8 | static_cast<std::uint32_t>(line.At(pos + 3)) << 16;
  for (std::uint32_t k : kCommandStarts)
    if (k == key) return true;
  return false;
}

constexpr bool IsBlank(Byte c) {
  return c == ' ' || c == '\t';
}
constexpr Byte Lower(Byte c) {
  return c >= 'A' && c <= 'Z' ? static_cast<Byte>(c + 32) : c;
}

// A name that TeX can read back in the fallback line as it stands: letters, digits, dots
// and hyphens, after the prefix in either case.
bool IsShellName(Bytes name) {
  if (name.size() <= kShellPrefix.size() || name.size() > kMaxName) return false;
  for (std::size_t i = 0; i < kShellPrefix.size(); ++i)
    if (Lower(name[i]) != static_cast<Byte>(kShellPrefix[i])) return false;
  for (Byte c : name) {
    bool alnum = (c >= '0' && c <= '9') || IsAsciiLetter(c);
    if (!alnum && c != '.' && c != '-') return false;
  }
  return true;
}

Bytes Trimmed(Bytes s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// The first position at or after pos where line holds byte c, or 0, as Find gives it, kept
// from the search before: the walk asks at rising positions, and a line of many lists that
// do not close would otherwise be searched to its end for each of them.
class NextOf {
 public:
  NextOf(const Line& line, Byte c) : line_(line), c_(c) {}
  std::size_t At(std::size_t pos) {
    if (pos < from_ || (found_ != 0 && found_ < pos)) from_ = pos, found_ = line_.Find(c_, pos);
    return found_;
  }

 private:
  const Line& line_;
  Byte c_;
  std::size_t from_ = static_cast<std::size_t>(-1), found_ = 0;
};
struct Searches {
  NextOf bracket, brace, comma;
  explicit Searches(const Line& line) : bracket(line, ']'), brace(line, '}'), comma(line, ',') {}
};

// Calls declare(name, extension, bare) for each shell among the names that a command of that
// form gives from position pos on.
template <class Declare>
void ForEachShell(const Line& line, Searches& next, const ShellForm& form, std::size_t pos,
                  Declare declare) {
  const std::size_t len = line.Length();
  auto skip_blanks = [&] {
    while (pos <= len && IsBlank(line.At(pos))) ++pos;
  };
  skip_blanks();
  std::size_t first = pos + 1, end = 0;
  bool bare = false;
  switch (form.part) {
    case Part::kOptions:
      if (line.At(pos) != '[') return;
      end = next.bracket.At(pos);
      break;
    case Part::kArgument:
      if (line.At(pos) == '[') {
        pos = next.bracket.At(pos);
        if (pos == 0) return;
        ++pos;
        skip_blanks();
      }
      if (line.At(pos) != '{') return;
      end = next.brace.At(pos);
      first = pos + 1;
      break;
    case Part::kInput:
      if (line.At(pos) == '{') {
        end = next.brace.At(pos);
        break;
      }
      bare = true;
      first = pos;
      for (end = pos; end <= len; ++end) {
        const Byte b = line.At(end);
        if (IsBlank(b) || b == '{' || b == '}' || b == '\\' || b == '%') break;
      }
      break;
  }
  if (end == 0) return;  // a list that goes on past the line: SW writes none
  for (std::size_t from = first; from <= end;) {
    std::size_t comma = next.comma.At(from);
    if (comma == 0 || comma > end) comma = end;
    const Bytes name = Trimmed(line.Piece(from, comma - from));
    if (IsShellName(name)) declare(name, form.extension, bare);
    from = comma + 1;
  }
}

}  // namespace

// Looks at the converted line as it goes out, once, whole: a line that SW split is joined
// again by then, so that a command split over two lines is seen whole. The walk jumps from
// backslash to backslash and stops at the comment, as TeX reads the line: a backslash and
// the byte after it go together, so a percent sign after a backslash starts no comment,
// and a backslash after one no command.
void Exporter::FindShells(const Line& line) {
  Searches next(line);
  std::size_t comment = line.Find('%');
  for (std::size_t pos = line.Find('\\'); pos != 0; pos = line.Find('\\', pos + 2)) {
    if (comment != 0 && comment < pos) return;
    if (comment == pos + 1) comment = line.Find('%', pos + 2);
    if (!MayBeCommand(line, pos)) continue;
    if (line.HasAt(pos, kBeginDocument)) {
      past_preamble_ = true;
      return;
    }
    for (const ShellForm& form : kShellForms) {
      const std::size_t after = pos + form.command.size();
      if (line.HasAt(pos, form.command) && !IsAsciiLetter(line.At(after)))
        ForEachShell(line, next, form, after, [this](Bytes name, std::string_view ext, bool bare) {
          WriteShellFallback(name, ext, bare);
        });
    }
  }
}

void Exporter::WriteShellFallback(Bytes name, std::string_view extension, bool bare) {
  dos::ShortString<kFallbackSize> line;
  auto file = [&] {
    line.Append(name);
    line.Append(dos::AsBytes(extension));
  };
  line.Append(dos::AsBytes(kCheck));
  file();
  line.Append(dos::AsBytes(kLoad));
  line.Append(dos::AsBytes(bare ? kDeclareInput : kDeclare));
  file();
  line.Append(dos::AsBytes(kEnd));
  WriteLine(line);
}

}  // namespace cyrout
