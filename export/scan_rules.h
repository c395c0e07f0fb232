// SW's forms and what each becomes: the scanner's rules, as data. The look-up that the
// scan reads (scan_tables.h) is derived from these tables, and proved against them, so
// that a new form is one more row here.
#pragma once

#include <cstddef>
#include <string_view>

#include "letters.h"
#include "lines.h"

namespace cyrout::scan {

using dos::Byte;

inline constexpr Byte kBackslash = '\\';

// SW's markup, recognised at a backslash before any name, in this order.
constexpr std::string_view kWrapper = "\\QTR{userB}";  // its argument stays, verbatim
constexpr std::string_view kButton = "\\TeXButton{";   // goes with its first argument
enum class Markup : Byte { kWrapper, kButton, kDrop };
struct MarkupRule {
  std::string_view text;
  Markup action;
  bool unless_kept;  // not tried when the options are kept
};
constexpr MarkupRule kMarkup[] = {
    {kWrapper, Markup::kWrapper, false},
    {kButton, Markup::kButton, true},
    {"\\text{ }", Markup::kDrop, false},  // goes in both modes
    {"\\limfunc", Markup::kDrop, true},
};

// Punctuation: a raw byte of 0x80..0xBF other than Ё, ё and the three substitute codes
// that pass raw stands for the CP1251 character of its code; 0x98, which CP1251 leaves
// empty, is SW's own small tilde. Each is written as its CP866 byte where CP866 has the
// character, else as a LaTeX form that typesets it in T2A fonts (a glyph that T2A lacks is
// taken from T1 or TS1). A form that ends in a control word closes it with "{}": a letter
// after it stays a letter, and a blank after it stays a blank (a closing blank would not,
// as TeX skips the blanks after a control word). One row per byte, in code order.
struct Punctuation {
  Byte cp1251;
  std::string_view form;
};
constexpr Punctuation kPunctuation[] = {
    {0x80, "\\CYRDJE{}"},                               // Ђ
    {0x81, "\\'\\CYRG{}"},                              // Ѓ
    {0x82, "\\UseTextSymbol{T1}{\\quotesinglbase}"},    // ‚
    {0x83, "\\'\\cyrg{}"},                              // ѓ
    {0x84, "\\quotedblbase{}"},                         // „
    {0x85, "\\dots{}"},                                 // …
    {0x86, "\\textdagger{}"},                           // †
    {0x87, "\\textdaggerdbl{}"},                        // ‡
    {0x88, "\\texteuro{}"},                             // €
    {0x89, "\\UseTextSymbol{TS1}{\\textperthousand}"},  // ‰
    {0x8A, "\\CYRLJE{}"},                               // Љ
    {0x8B, "\\UseTextSymbol{T1}{\\guilsinglleft}"},     // ‹
    {0x8C, "\\CYRNJE{}"},                               // Њ
    {0x8D, "\\'\\CYRK{}"},                              // Ќ
    {0x8E, "\\CYRTSHE{}"},                              // Ћ
    {0x8F, "\\CYRDZHE{}"},                              // Џ
    {0x90, "\\cyrdje{}"},                               // ђ
    {0x91, "\\textquoteleft{}"},                        // ‘
    {0x92, "\\textquoteright{}"},                       // ’
    {0x93, "\\textquotedblleft{}"},                     // “
    {0x94, "\\textquotedblright{}"},                    // ”
    {0x95, "\\textbullet{}"},                           // •
    {0x96, "\\textendash{}"},                           // –
    {0x97, "\\textemdash{}"},                           // —
    {0x98, "\\~{}"},                                    // ˜, SW's small tilde
    {0x99, "\\texttrademark{}"},                        // ™
    {0x9A, "\\cyrlje{}"},                               // љ
    {0x9B, "\\UseTextSymbol{T1}{\\guilsinglright}"},    // ›
    {0x9C, "\\cyrnje{}"},                               // њ
    {0x9D, "\\'\\cyrk{}"},                              // ќ
    {0x9E, "\\cyrtshe{}"},                              // ћ
    {0x9F, "\\cyrdzhe{}"},                              // џ
    {0xA0, "\xFF"},                                     // no-break space
    {0xA2, "\xF7"},                                     // ў
    {0xA3, "\\CYRJE{}"},                                // Ј
    {0xA4, "\xFD"},                                     // ¤
    {0xA6, "\\textbrokenbar{}"},                        // ¦
    {0xA7, "\\S{}"},                                    // §
    {0xA9, "\\textcopyright{}"},                        // ©
    {0xAA, "\xF2"},                                     // Є
    {0xAB, "\\guillemotleft{}"},                        // «
    {0xAC, "\\textlnot{}"},                             // ¬
    {0xAD, "\\-"},                                      // soft hyphen: where the word may break
    {0xAE, "\\textregistered{}"},                       // ®
    {0xAF, "\xF4"},                                     // Ї
    {0xB0, "\xF8"},                                     // °
    {0xB1, "\\textpm{}"},                               // ±
    {0xB2, "\\CYRII{}"},                                // І
    {0xB3, "\\cyrii{}"},                                // і
    {0xB4, "\\cyrgup{}"},                               // ґ
    {0xB5, "\\textmu{}"},                               // µ
    {0xB6, "\\textparagraph{}"},                        // ¶
    {0xB7, "\xFA"},                                     // ·
    {0xB9, "\xFC"},                                     // №
    {0xBA, "\xF3"},                                     // є
    {0xBB, "\\guillemotright{}"},                       // »
    {0xBC, "\\cyrje{}"},                                // ј
    {0xBD, "\\CYRDZE{}"},                               // Ѕ
    {0xBE, "\\cyrdze{}"},                               // ѕ
};

// The two ligature texts: the substitute codes of ч and Ч as SW saves them.
constexpr Byte kLigatureMark = '`';
struct Ligature {
  Byte first;
  Byte letter;
};
constexpr Ligature kLigatures[] = {
    {'?', 0xE7},  // "?`" ч
    {'!', 0x97},  // "!`" Ч
};
// They are the convention's two forms of a character and the mark, each its letter's.
constexpr bool LigaturesAreTheForms() {
  std::size_t found = 0;
  for (const dos::SubstituteLetter& s : dos::kSubstituteLetters) {
    if (s.form.size() != 2 || static_cast<Byte>(s.form[1]) != kLigatureMark) continue;
    ++found;
    bool listed = false;
    for (const Ligature& l : kLigatures)
      listed |= l.first == static_cast<Byte>(s.form[0]) && l.letter == dos::LetterOf(s.cp).cp866;
    if (!listed) return false;
  }
  return found == std::size(kLigatures);
}
static_assert(LigaturesAreTheForms());

// Name rules, tried at the character after a backslash. A rule's name is compared with the
// same number of characters there, and ScanPos moves on by that number; the name may end
// in a terminator (a blank or a backslash, which go, or "}", which out puts back).
// Longer names are tried first: the four-character group, then three, then two (then the
// one-letter names), as SW's forms nest ("\aa " before "\aa"). Names of one length all differ, so
// their order within a group does not matter.
//   kLetter     append out
//   kEndPercent append out, and "%" when the name ends the line: a letter whose name has
//               no terminator there joins the next line, as the "%" of TeX does; inside a
//               line a "%" would comment out the rest of it
//   kMathName   append out, only unless the options are kept
//   kShortName  append out, only when a character follows on the line: SW saves ш before
//               punctuation as "\o." and TeX reads that as \o then "."
// A name without a terminator matches only as the whole control word, as TeX reads it: in
// "\aaa" or "\textbf" no rule's name ends where the control word does, and a paper's own
// "\newcommand{\aaa}" keeps its name.
enum class Kind : Byte { kLetter, kEndPercent, kMathName, kShortName };
struct NameRule {
  std::string_view name;
  std::string_view out;
  Kind kind = Kind::kLetter;
};

// What each kind asks of the text around a name, by Kind.
struct KindTerms {
  bool whole_word;   // no ASCII letter may follow the name
  bool unless_kept;  // not tried when the options are kept
  bool not_at_end;   // not where the name ends the line
};
constexpr KindTerms kKindTerms[] = {
    {false, false, false},  // kLetter: its name ends in a terminator or is a cedilla pair
    {true, false, false},   // kEndPercent
    {true, true, false},    // kMathName
    {true, false, true},    // kShortName
};
static_assert(std::size(kKindTerms) == static_cast<std::size_t>(Kind::kShortName) + 1);

// Short makers, so that the table reads one form after another.
constexpr NameRule L(std::string_view name, std::string_view out) {
  return {name, out, Kind::kLetter};
}
constexpr NameRule P(std::string_view name, std::string_view out) {
  return {name, out, Kind::kEndPercent};
}
constexpr NameRule M(std::string_view name, std::string_view out) {
  return {name, out, Kind::kMathName};
}
constexpr NameRule S(std::string_view name, std::string_view out) {
  return {name, out, Kind::kShortName};
}

constexpr NameRule kNamedRules[] = {
    // Four characters.
    L("Eth ", "\x90"), L("Eth\\", "\x90"), L("Eth}", "\x90}"),        // Р
    L("eth ", "\xE0"), L("eth\\", "\xE0"), L("eth}", "\xE0}"),        // р
    L("`\\i ", "\xAC"), L("`\\i\\", "\xAC"), L("`\\i}", "\xAC}"),     // м
    L("'\\i ", "\xAD"), L("'\\i\\", "\xAD"), L("'\\i}", "\xAD}"),     // н
    L("^\\i ", "\xAE"), L("^\\i\\", "\xAE"), L("^\\i}", "\xAE}"),     // о
    L("\"\\i ", "\xAF"), L("\"\\i\\", "\xAF"), L("\"\\i}", "\xAF}"),  // п
    M("dint", "\\int"), M("dsum", "\\sum"), M("text", "\\mbox"), L("yen ", "\x9E"),
    L("yen\\", "\x9E"),  // Ю
    // Three characters.
    P("^\\i", "\xAE"), P("'\\i", "\xAD"), P("`\\i", "\xAC"), P("\"\\i", "\xAF"),  // о н м п
    P("eth", "\xE0"), P("Eth", "\x90"),                                           // р Р
    L("AA ", "\x85"), L("AA\\", "\x85"), L("AA}", "\x85}"),                       // Е
    L("AE ", "\x86"), L("AE\\", "\x86"), L("AE}", "\x86}"),                       // Ж
    L("c C", "\x87"),                                                             // З
    L("ss ", "\x9F"), L("ss\\", "\x9F"), L("ss}", "\x9F}"),                       // Я
    L("aa ", "\xA5"), L("aa\\", "\xA5"), L("aa}", "\xA5}"),                       // е
    L("ae ", "\xA6"), L("ae\\", "\xA6"), L("ae}", "\xA6}"),                       // ж
    L("c c", "\xA7"),                                                             // з
    P("yen", "\x9E"),                                                             // Ю
    // Two characters; the accent pairs follow from their own table below.
    P("aa", "\xA5"), P("AA", "\x85"), P("ae", "\xA6"), P("AE", "\x86"), P("ss", "\x9F"),
    // "O" takes the same terminators as "o", so that \O\ and \O} are Ш as well.
    L("O ", "\x98"), L("O\\", "\x98"), L("O}", "\x98}"),  // Ш
    L("o ", "\xE8"), L("o\\", "\xE8"), L("o}", "\xE8}"),  // ш
    // One character, before anything else that ends the control word.
    S("O", "\x98"), S("o", "\xE8"),  // Ш ш
};

// Accent pairs: an accent character and a Latin letter after the backslash, the CP866
// letter they stand for (0 where there is no rule). Columns are the base letters.
constexpr std::string_view kAccentBases = "AEINOUYaenouy";
constexpr std::string_view kAccents = "`'^~\"";  // grave, acute, circumflex, tilde, diaeresis
constexpr Byte kAccentPairs[5][13] = {
    //  A     E     I     N     O     U     Y     a     e     n     o     u     y
    {0x80, 0x88, 0x8C, 0x00, 0x92, 0x99, 0x00, 0xA0, 0xA8, 0x00, 0xE2, 0xE9, 0x00},  // grave
    {0x81, 0x89, 0x8D, 0x00, 0x93, 0x9A, 0x9D, 0xA1, 0xA9, 0x00, 0xE3, 0xEA, 0xED},  // acute
    {0x82, 0x8A, 0x8E, 0x00, 0x94, 0x9B, 0x00, 0xA2, 0xAA, 0x00, 0xE4, 0xEB, 0x00},  // circumflex
    {0x83, 0x00, 0x00, 0x91, 0x95, 0x00, 0x00, 0xA3, 0x00, 0xE1, 0xE5, 0x00, 0x00},  // tilde
    {0x84, 0x8B, 0x8F, 0x00, 0x96, 0x9C, 0x00, 0xA4, 0xAB, 0x00, 0xE6, 0xEC, 0xEF},  // diaeresis
};

// The end-of-line letters: a bare "\o" or "\O" that ends the line is ш or Ш; a "%" after
// it joins the next line, as the line end did not for TeX (the name runs on there).
struct EndOfLineLetter {
  Byte name;
  Byte letter;
};
constexpr EndOfLineLetter kEndOfLineLetters[] = {{'o', 0xE8}, {'O', 0x98}};  // ш Ш

// A substitute form that is a control word has its rule, which gives its letter.
constexpr bool SubstituteNamesAreRules() {
  for (const dos::SubstituteLetter& s : dos::kSubstituteLetters) {
    if (s.form[0] != '\\') continue;
    bool found = false;
    for (const NameRule& r : kNamedRules)
      found |= r.name == s.form.substr(1) && r.out.size() == 1 &&
               static_cast<Byte>(r.out[0]) == dos::LetterOf(s.cp).cp866;
    if (!found) return false;
  }
  return true;
}
static_assert(SubstituteNamesAreRules());

// A whole-word name ends in a letter of its control word: that is what a letter after it
// would continue.
constexpr bool WholeWordsEndInALetter() {
  for (const NameRule& r : kNamedRules) {
    const Byte last = static_cast<Byte>(r.name.back());
    if (kKindTerms[static_cast<std::size_t>(r.kind)].whole_word && !IsAsciiLetter(last))
      return false;
  }
  return true;
}
static_assert(WholeWordsEndInALetter());

// No name rule makes a line longer than the text it consumes (the backslash and the name,
// and the "%" of a name at the end of the line takes the place of the line end), nor does
// a ligature: only punctuation grows, to its form. So a line of n bytes scans to at most
// kLongestForm * n bytes, which a line's store holds, and a joined line is bounded before
// the scan by the forms of the punctuation left to scan (Scanner::Fits).
constexpr bool RulesNeverLengthen() {
  for (const NameRule& r : kNamedRules)
    if (r.out.size() + (r.kind == Kind::kEndPercent) > 1 + r.name.size()) return false;
  return true;
}
static_assert(RulesNeverLengthen());
static_assert(Line::kCapacity == kLongestForm * kLineSize);

}  // namespace cyrout::scan
