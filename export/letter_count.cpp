// The count of a paper's letters: a walk over each line as TeX reads it, in the few states
// that tell text from markup.
#include "letter_count.h"

#include <string_view>

#include "exporter.h"
#include "scan_rules.h"

namespace cyrout {
namespace {

using dos::Byte;
using dos::Bytes;

// The control words that are SW's letter forms: the words of the scanner's name rules
// (those of formulas aside), each of them a letter.
constexpr std::string_view kLetterWords[] = {"AA", "AE",  "Eth", "O",  "aa", "ae",
                                             "c",  "eth", "o",   "ss", "yen"};
constexpr std::string_view WordOf(std::string_view name) {
  std::size_t n = 0;
  while (n < name.size() && IsAsciiLetter(static_cast<Byte>(name[n]))) ++n;
  return name.substr(0, n);
}
constexpr bool LetterWordsAreTheRules() {
  for (const scan::NameRule& r : scan::kNamedRules) {
    if (r.kind == scan::Kind::kMathName || WordOf(r.name).empty()) continue;
    bool listed = false;
    for (std::string_view w : kLetterWords) listed |= w == WordOf(r.name);
    if (!listed) return false;
  }
  for (std::string_view w : kLetterWords) {
    bool ruled = false;
    for (const scan::NameRule& r : scan::kNamedRules)
      ruled |= r.kind != scan::Kind::kMathName && WordOf(r.name) == w;
    if (!ruled) return false;
  }
  return true;
}
static_assert(LetterWordsAreTheRules());

bool IsLetterWord(Bytes word) {
  for (std::string_view w : kLetterWords)
    if (dos::AsChars(word) == w) return true;
  return false;
}
constexpr bool IsAccent(Byte c) {
  return scan::kAccents.find(static_cast<char>(c)) != std::string_view::npos;
}
constexpr bool IsBlank(Byte c) {
  return c == ' ' || c == '\t';
}

}  // namespace

void LetterCount::Feed(Bytes line) {
  if (!begun_ && line.starts_with(dos::AsBytes(kBeginDocument))) {
    Restart();
    begun_ = true;
    return;
  }
  std::size_t i = 0;
  const std::size_t n = line.size();
  bytes_ += static_cast<long long>(n);
  while (i < n && IsBlank(line[i])) ++i;
  if (i == n) {  // a paragraph's end, which no formula or argument crosses
    math_ = false;
    skipped_ = 0;
    return;
  }
  bool arguments = false;  // a control word's arguments may follow
  auto letter = [&](long long& count) {
    if (!math_) ++count;
  };
  while (i < n) {
    const Byte c = line[i];
    if (c == '%') return;
    if (skipped_) {
      if (c == '\\') {
        i += 2;
        continue;
      }
      if (c == '{') ++skipped_;
      if (c == '}') --skipped_;
      ++i;
      continue;
    }
    if (c == '\\') {
      if (++i == n) return;
      const Byte d = line[i];
      arguments = false;
      if (IsAccent(d)) {  // an accent pair: "\'e", "\'\i"
        letter(cyrillic_forms_);
        ++i;
        if (line.substr(i, 2) == dos::AsBytes("\\i")) {
          i += 2;
        } else if (i < n && IsAsciiLetter(line[i])) {
          ++i;
        }
      } else if (IsAsciiLetter(d)) {
        std::size_t end = i;
        while (end < n && IsAsciiLetter(line[end])) ++end;
        const Bytes word = line.substr(i, end - i);
        i = end;
        if (!IsLetterWord(word)) {
          arguments = true;
        } else {
          letter(cyrillic_forms_);
          if (word == dos::AsBytes("c")) {  // the cedilla's letter: "\c c"
            while (i < n && IsBlank(line[i])) ++i;
            if (i < n && IsAsciiLetter(line[i])) ++i;
          }
        }
      } else {
        if (d == '(' || d == '[') math_ = true;
        if (d == ')' || d == ']') math_ = false;
        ++i;
      }
      continue;
    }
    if (arguments) {
      if (c == '{') {
        skipped_ = 1;
        ++i;
        continue;
      }
      if (c == '[') {
        const std::size_t close = line.find(']', i);
        if (close != Bytes::npos) {
          i = close + 1;
          continue;
        }
      }
      if (IsBlank(c) || c == '*') {
        ++i;
        continue;
      }
      arguments = false;
    }
    if (c == '$') {
      math_ = !math_;
      i += i + 1 < n && line[i + 1] == '$' ? 2 : 1;  // "$$" opens or closes one display
      continue;
    }
    if (IsAsciiLetter(c)) {
      letter(latin_);
    } else if (c >= 0xC0) {
      letter(high_);
      if (c >= 0xD0 && c <= 0xD3) letter(utf8_cyrillic_);
      if (c >= 0xC3 && c <= 0xC9) letter(utf8_latin_);
    } else if (c == 0xA8 || c == 0xB8) {
      letter(eight_bit_yo_);
    } else if (c == 0x7F) {
      letter(cyrillic_forms_);
    } else if ((c == '?' || c == '!') && i + 1 < n && line[i + 1] == '`') {
      letter(cyrillic_forms_);
      ++i;
    }
    ++i;
  }
}

}  // namespace cyrout
