// The lines that the export filter's parts pass to each other: the input line where the
// reader holds it, the converted line, and what both are read with.
#pragma once

#include <cstddef>

#include "in_place_line.h"
#include "short_string.h"

namespace cyrout {

// A line that a join makes is no longer than a line read.
using dos::kLineSize;
// The longest text that the scan writes for one byte: a punctuation character's LaTeX
// form. The converted lines' store holds a line of kLineSize such characters, so that no
// byte of a converted line is ever lost.
inline constexpr std::size_t kLongestForm = 37;
using Line = dos::ShortString<kLineSize * kLongestForm>;
// The longest text written for a character of a UTF-8 input that SW's codes lack: its
// LaTeX form in the CP866 output (utf8_reading.cpp).
inline constexpr std::size_t kLongestForeign = 23;
static_assert(kLongestForeign <= kLongestForm);
// The input line: where the reader has it, with bytes to spare after its end.
using InputLine = dos::InPlaceLine<kLineSize>;

// What the output is written in: CP866 with CR LF, for DOS LaTeX, or UTF-8 with LF, for
// today's LaTeX engines.
enum class Form : unsigned char { kCp866, kUtf8 };

// Stands in InputLine for a character that SW's codes lack, in a UTF-8 input only: a NUL
// of the input is such a character as well.
inline constexpr dos::Byte kForeignMark = 0x00;

constexpr bool IsAsciiLetter(dos::Byte c) {
  return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
}

// True when the text of line before position end finishes with a control word: ASCII
// letters after an odd run of backslashes (after an even run they follow escaped ones).
template <class Text>
bool EndsInControlWord(const Text& line, std::size_t end) {
  std::size_t p = end;
  while (p > 1 && IsAsciiLetter(line.At(p - 1))) --p;
  if (p == end) return false;
  std::size_t backslashes = 0;
  while (p - backslashes > 1 && line.At(p - backslashes - 1) == '\\') ++backslashes;
  return backslashes % 2 == 1;
}

}  // namespace cyrout
