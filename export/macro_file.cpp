// The forms of SW's macro-file line.
#include "macro_file.h"

#include <string_view>

namespace cyrout {
namespace {

using dos::Byte;
using dos::Bytes;

constexpr std::string_view kInput = "\\input";
constexpr std::string_view kMacroFile = "tcilatex";
constexpr std::string_view kTexExtension = ".tex";

constexpr bool IsBlank(Byte c) {
  return c == ' ' || c == '\t';
}
constexpr Byte Lower(Byte c) {
  return c >= 'A' && c <= 'Z' ? static_cast<Byte>(c + 32) : c;
}

// True when name, folders and all, names SW's macro file: its last part is the file's
// name, with ".tex" or without, in any case.
bool NamesMacroFile(Bytes name) {
  const std::size_t slash = name.find_last_of('/');
  if (slash != Bytes::npos) name.remove_prefix(slash + 1);
  auto starts_folded = [&](std::string_view text) {
    if (name.size() < text.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
      if (Lower(name[i]) != static_cast<Byte>(text[i])) return false;
    name.remove_prefix(text.size());
    return true;
  };
  return starts_folded(kMacroFile) &&
         (name.empty() || (starts_folded(kTexExtension) && name.empty()));
}

}  // namespace

MacroFileCommand FindMacroFileCommand(Bytes line) {
  std::size_t p = 0;
  while (p < line.size() && IsBlank(line[p])) ++p;
  const std::size_t begin = p;
  if (line.substr(p, kInput.size()) != dos::AsBytes(kInput)) return {};
  p += kInput.size();
  const std::size_t after_command = p;
  while (p < line.size() && IsBlank(line[p])) ++p;
  if (p < line.size() && line[p] == '{') {
    // In braces the name runs to the closing brace, which must be on the line.
    std::size_t first = p + 1, close = first;
    while (close < line.size() && line[close] != '}') {
      if (line[close] == '{' || line[close] == '\\' || line[close] == '%') return {};
      ++close;
    }
    if (close == line.size()) return {};
    std::size_t last = close;
    while (first < last && IsBlank(line[first])) ++first;
    while (last > first && IsBlank(line[last - 1])) --last;
    if (!NamesMacroFile(line.substr(first, last - first))) return {};
    return {begin, close + 1, true};
  }
  // Without braces TeX takes the name up to a blank, and a control word or a comment ends
  // it as well.
  if (p == after_command) return {};  // "\inputtcilatex" is another command
  std::size_t end = p;
  while (end < line.size() && !IsBlank(line[end]) && line[end] != '\\' && line[end] != '%' &&
         line[end] != '{' && line[end] != '}')
    ++end;
  if (end == p || !NamesMacroFile(line.substr(p, end - p))) return {};
  return {begin, end, false};
}

}  // namespace cyrout
