// Which alphabet a paper is written in: its Cyrillic letters against its Latin ones, counted
// over the lines of the look ahead, in whichever reading the look then decides, so that
// the output can tell the support the paper's language.
#pragma once

#include <cstddef>

#include "positions.h"

namespace cyrout {

// Counts the letters of the paper's text, line after line. The text is what TeX typesets
// as words: after the line that begins the document where there is one, outside
// comments, formulas, control words and the braced arguments of control words (names,
// labels, environments and most markup; the headings they take as well, which counts
// both alphabets alike). A Cyrillic letter is one of SW's forms (an accent pair, a named
// form such as "\aa", a ligature), a raw byte of one (CP1251's letters, ю's 0x7F), or a
// character of the Cyrillic block of UTF-8; a Latin letter is an ASCII letter or, in
// UTF-8, an accented Latin character.
class LetterCount {
 public:
  // Enough letters to say what a paper is mostly written in, or enough of its text where
  // it holds few (a paper of formulas): the count stops wanting lines there, so that the
  // look ahead stays short.
  static constexpr long long kEnough = 1 << 13;
  static constexpr long long kEnoughBytes = 1 << 20;

  void Feed(dos::Bytes line);
  bool Enough() const {
    return cyrillic_forms_ + latin_ + high_ >= kEnough || bytes_ >= kEnoughBytes;
  }

  // Whether the text holds a Cyrillic letter, and more of them than Latin ones, in the
  // input's reading.
  bool AnyCyrillic(bool utf8) const { return Cyrillic(utf8) > 0; }
  bool MostlyCyrillic(bool utf8) const { return Cyrillic(utf8) > Latin(utf8); }

 private:
  long long Cyrillic(bool utf8) const {
    return cyrillic_forms_ + (utf8 ? utf8_cyrillic_ : high_ + eight_bit_yo_);
  }
  long long Latin(bool utf8) const { return latin_ + (utf8 ? utf8_latin_ : 0); }
  void Restart() { *this = LetterCount{}; }

  // Counts, in both readings at once: SW's forms and the bytes that are letters either way
  // (cyrillic_forms_, latin_), the bytes of 0xC0 and above (CP1251's letters, or the lead
  // bytes of UTF-8), and those that are letters in one reading only.
  long long cyrillic_forms_ = 0, latin_ = 0, high_ = 0;
  long long eight_bit_yo_ = 0;                    // CP1251's Ё and ё
  long long utf8_cyrillic_ = 0, utf8_latin_ = 0;  // lead bytes of the two blocks
  long long bytes_ = 0;                           // of the lines counted
  // Where the walk is, from line to line: the lines before the document's start are
  // counted until it comes, then forgotten.
  bool begun_ = false;
  bool math_ = false;        // inside "$...$", "\(...\)", "\[...\]"
  std::size_t skipped_ = 0;  // depth of the braced arguments being skipped
};

}  // namespace cyrout
