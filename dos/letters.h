// SW's letter convention, stated once: the 66 Russian letters with their codes in CP1251
// (under which SW keeps text) and in CP866 (the DOS texts), and the four letters that SW
// takes under substitute codes, with the forms its files carry them in. The filters' byte
// tables, the hook's rewrites and the fuzzers' models are built from these rows; each user
// keeps its own fast form and proves it against them.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "code_pages.h"

namespace dos {

// A Russian letter: its code point and its byte in each code page.
struct Letter {
  char32_t cp;
  Byte cp1251, cp866;
};

// Ё, А..я, ё: the code points of the Russian alphabet, and their bytes as code_pages.h has
// them (А..я one run in CP1251, two in CP866; Ё and ё apart in both).
inline constexpr std::array<Letter, 66> kLetters = [] {
  std::array<Letter, 66> t{};
  std::size_t n = 0;
  auto add = [&](char32_t cp) {
    t[n++] = {cp, static_cast<Byte>(UnicodeToCp1251(cp)), static_cast<Byte>(UnicodeToCp866(cp))};
  };
  add(0x401);
  for (char32_t cp = 0x410; cp <= 0x44F; ++cp) add(cp);
  add(0x451);
  return t;
}();

// SW takes the CP1251 codes of Ч, Ю, ч and ю for something other than text: the letters
// travel under substitute codes (which the keyboard hook types for them), and a file
// carries each in a form that SW's TeX macros read back.
struct SubstituteLetter {
  char32_t cp;
  Byte code;              // the substitute code
  std::string_view form;  // in a file
};
inline constexpr SubstituteLetter kSubstituteLetters[] = {
    {0x427, 0xA1, "!`"},      // Ч
    {0x42E, 0xA5, "\\yen "},  // Ю; the blank ends the control word
    {0x447, 0xBF, "?`"},      // ч
    {0x44E, 0x7F, "\x7F"},    // ю: the substitute code itself
};

// The letter of code point cp; for one that is no letter the search runs off the table,
// which no constant expression may do: a table that names no letter does not compile.
constexpr const Letter& LetterOf(char32_t cp) {
  std::size_t i = 0;
  while (kLetters[i].cp != cp) ++i;
  return kLetters[i];
}
// The substitute letter whose CP1251 (or CP866) byte is b, if b is one.
constexpr std::optional<SubstituteLetter> SubstituteForCp1251(Byte b) {
  for (const SubstituteLetter& s : kSubstituteLetters)
    if (LetterOf(s.cp).cp1251 == b) return s;
  return std::nullopt;
}
constexpr std::optional<SubstituteLetter> SubstituteForCp866(Byte b) {
  for (const SubstituteLetter& s : kSubstituteLetters)
    if (LetterOf(s.cp).cp866 == b) return s;
  return std::nullopt;
}
// True when SW takes CP1251 code b for a substitute letter, not for the character that
// CP1251 has there (Ў, Ґ, ї, DEL).
constexpr bool IsSubstituteCode(int b) {
  for (const SubstituteLetter& s : kSubstituteLetters)
    if (s.code == b) return true;
  return false;
}

// Every letter has a byte of the upper half in both pages, no two share one; the substitute
// codes are four bytes that no letter has in CP1251 (its Ў, Ґ, ї and DEL), and no form holds a
// letter's byte.
constexpr bool LettersAreSound() {
  for (std::size_t i = 0; i < kLetters.size(); ++i) {
    const Letter& l = kLetters[i];
    if (UnicodeToCp1251(l.cp) < 0x80 || UnicodeToCp866(l.cp) < 0x80) return false;
    for (std::size_t j = 0; j < i; ++j)
      if (kLetters[j].cp1251 == l.cp1251 || kLetters[j].cp866 == l.cp866) return false;
  }
  for (std::size_t i = 0; i < std::size(kSubstituteLetters); ++i) {
    const SubstituteLetter& s = kSubstituteLetters[i];
    LetterOf(s.cp);
    for (const Letter& l : kLetters)
      if (l.cp1251 == s.code) return false;
    for (std::size_t j = 0; j < i; ++j)
      if (kSubstituteLetters[j].code == s.code || kSubstituteLetters[j].cp == s.cp) return false;
    if (s.form.empty() || s.form.size() > 5) return false;
    for (char f : s.form)
      for (const Letter& l : kLetters)
        if (static_cast<Byte>(f) == l.cp1251 || static_cast<Byte>(f) == l.cp866) return false;
  }
  return std::size(kSubstituteLetters) == 4;
}
static_assert(LettersAreSound());

}  // namespace dos
