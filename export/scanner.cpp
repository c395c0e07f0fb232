// ScanLine: SW's TCI-LaTeX line into DOS LaTeX in CP866, or into LaTeX in UTF-8. At each
// position the first rule that matches appends its replacement to OutLine and moves ScanPos
// past what it consumed.
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "byte_flags.h"
#include "code_pages.h"
#include "exporter.h"
#include "file_refs.h"
#include "letters.h"
#include "utf8.h"

namespace cyrout {
namespace {

using dos::Byte;

constexpr Byte kBackslash = '\\';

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
// The characters that can follow the backslash of some markup.
constexpr std::array<bool, 256> kMarkupSecond = [] {
  std::array<bool, 256> t{};
  for (const MarkupRule& m : kMarkup) t[static_cast<Byte>(m.text[1])] = true;
  return t;
}();
// The references to files (file_refs.h) are tried after these, where the two characters
// after the backslash begin one (kTryFileRef below): their names are copied as they stand.
constexpr bool BeginsFileRef(unsigned first, unsigned second) {
  for (const FileRef& r : kFileRefs)
    if (static_cast<Byte>(r.command[1]) == first && static_cast<Byte>(r.command[2]) == second)
      return true;
  return false;
}

// Byte table: the CP866 byte for each raw byte. Each letter's CP1251 code becomes its CP866
// code, as SW's letter convention (letters.h) has them: А..п 0xC0..0xEF move down by 0x40
// to 0x80..0xAF, р..я 0xF0..0xFF by 0x10 to 0xE0..0xEF, Ё and ё 0xA8, 0xB8 to 0xF0, 0xF1;
// the substitute code that a file carries raw (0x7F) is its letter, ю. Every other byte
// stands for itself here; the punctuation below leaves the byte table for its own forms.
constexpr std::array<Byte, 256> kByteTable = [] {
  std::array<Byte, 256> t{};
  for (unsigned c = 0; c < 256; ++c) t[c] = static_cast<Byte>(c);
  for (const dos::Letter& l : dos::kLetters) t[l.cp1251] = l.cp866;
  for (const dos::SubstituteLetter& s : dos::kSubstituteLetters)
    if (s.form.size() == 1 && static_cast<Byte>(s.form[0]) == s.code)
      t[s.code] = dos::LetterOf(s.cp).cp866;
  return t;
}();
static_assert(kByteTable[0xC0] == 0x80 && kByteTable[0xEF] == 0xAF);  // А, п
static_assert(kByteTable[0xF0] == 0xE0 && kByteTable[0xFF] == 0xEF);  // р, я
static_assert(kByteTable[0xA8] == 0xF0 && kByteTable[0xB8] == 0xF1);  // Ё, ё
static_assert(kByteTable[0xD7] == 0x97 && kByteTable[0xF7] == 0xE7);  // Ч, ч
static_assert(kByteTable[0xDE] == 0x9E && kByteTable[0xFE] == 0xEE);  // Ю, ю
static_assert(kByteTable[0xA1] == 0xA1 && kByteTable[0xA5] == 0xA5 && kByteTable[0xBF] == 0xBF);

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

// The form of each byte, empty for a byte that is no punctuation.
constexpr std::array<std::string_view, 256> kForm = [] {
  std::array<std::string_view, 256> t{};
  for (const Punctuation& p : kPunctuation) t[p.cp1251] = p.form;
  return t;
}();

// The table against the rule it stands for, at every byte: every byte 0x80..0xBF but the
// two letters and three substitute codes has a form, in code order, and no other byte has
// one; a form of one byte is a CP866 sign (0xF2..0xFF), never a letter; a longer form ends
// in no letter that a letter after it would continue; and kLongestForm is the longest.
constexpr bool PunctuationIsComplete() {
  unsigned previous = 0x7F;
  std::size_t longest = 0;
  for (const Punctuation& p : kPunctuation) {
    if (p.cp1251 <= previous || p.form.empty()) return false;
    previous = p.cp1251;
    const Byte last = static_cast<Byte>(p.form.back());
    if (p.form.size() == 1 ? last < 0xF2 : p.form[0] != '\\' || IsAsciiLetter(last)) return false;
    longest = std::max(longest, p.form.size());
  }
  for (unsigned c = 0; c < 256; ++c) {
    const bool rule =
        c >= 0x80 && c <= 0xBF && c != 0xA8 && c != 0xB8 && c != 0xA1 && c != 0xA5 && c != 0xBF;
    if (rule == kForm[c].empty()) return false;
  }
  return longest == kLongestForm && std::size(kPunctuation) == 64 - 5;
}
static_assert(PunctuationIsComplete());

// What the scan does at a byte: most bytes only go through the byte table, so one look
// here lets a run of them skip every multi-character rule.
enum Lead : Byte { kPlain, kLigature, kEscape, kPunctuationLead };
struct LeadChar {
  Byte c;
  Lead lead;
};
constexpr LeadChar kLeadChars[] = {{'?', kLigature}, {'!', kLigature}, {kBackslash, kEscape}};
constexpr std::array<Lead, 256> kLead = [] {
  std::array<Lead, 256> t{};
  for (const LeadChar& l : kLeadChars) t[l.c] = l.lead;
  for (const Punctuation& p : kPunctuation) t[p.cp1251] = kPunctuationLead;
  return t;
}();

// 1 for a byte that the block copy leaves to a closer look, else 0, counted rather than
// tested one by one, so that the compiler keeps it to compares it can do in vector
// registers. It takes the whole range 0x80..0xBF, one test where the punctuation alone
// would take four: the few plain bytes in it (Ё ё and the substitute codes) leave the block
// and are copied one at a time.
constexpr Byte kHighMask = 0xC0, kHigh = 0x80;
constexpr Byte IsLead(Byte c) {
  unsigned hits = (c & kHighMask) == kHigh;
  for (const LeadChar& l : kLeadChars) hits += c == l.c;
  return static_cast<Byte>(hits);
}
constexpr bool IsLeadCoversTheTable() {
  for (unsigned c = 0; c < 256; ++c) {
    const Byte b = static_cast<Byte>(c);
    if (IsLead(b) > 1 || (kLead[c] != kPlain && !IsLead(b))) return false;
    if (IsLead(b) && kLead[c] == kPlain && (b & kHighMask) != kHigh) return false;
  }
  return true;
}
static_assert(IsLeadCoversTheTable());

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

// The accent pairs by their two characters, for a look-up in one step: kAccentOf gives the
// row of an accent character (kNoAccent for any other byte), kPairLetter the letter of a
// row and a base letter, 0 where there is no rule.
constexpr std::size_t kNoAccent = 5;
constexpr std::array<std::uint8_t, 256> kAccentOf = [] {
  std::array<std::uint8_t, 256> t{};
  t.fill(kNoAccent);
  for (std::size_t a = 0; a < kAccents.size(); ++a) t[static_cast<Byte>(kAccents[a])] = a;
  return t;
}();
constexpr std::array<std::array<Byte, 256>, kNoAccent> kPairLetter = [] {
  std::array<std::array<Byte, 256>, kNoAccent> t{};
  for (std::size_t a = 0; a < kAccents.size(); ++a)
    for (std::size_t b = 0; b < kAccentBases.size(); ++b)
      t[a][static_cast<Byte>(kAccentBases[b])] = kAccentPairs[a][b];
  return t;
}();

// The pairs belong to the two-character group, after the longer names; but the only names
// that begin with an accent character are the longer forms of the dotless i, whose second
// character is a backslash, never a pair's letter, so where a pair matches no name can:
// the pair is looked up before the walk over the names, the most common forms first.
constexpr bool PairsExcludeTheNames() {
  for (const NameRule& r : kNamedRules) {
    std::size_t accent = kAccentOf[static_cast<Byte>(r.name[0])];
    if (accent == kNoAccent) continue;
    if (r.name.size() < 3 || kPairLetter[accent][static_cast<Byte>(r.name[1])] != 0) return false;
  }
  return true;
}
static_assert(PairsExcludeTheNames());

// What the scan does at a backslash, by the two characters after it, in one look: the
// letter of an accent pair (every one is 0x80 or above), or flags for what to try, in this
// order: the markup, whose first characters begin no pair, then a reference to a file
// (where both characters begin one), then the walk over the names (only where a name
// begins with both characters, as RuleIndex::MayMatch tells below). A zero leaves the
// backslash alone, unless the end-of-line letters take it.
constexpr Byte kTryMarkup = 1, kWalkNames = 2, kTryFileRef = 4, kFirstLetter = 0x80;
constexpr bool PairLettersAreHigh() {
  for (const auto& row : kAccentPairs)
    for (Byte letter : row)
      if (letter != 0 && letter < kFirstLetter) return false;
  return true;
}
static_assert(PairLettersAreHigh());
constexpr bool MarkupBeginsNoPair() {
  for (const MarkupRule& m : kMarkup)
    if (kAccentOf[static_cast<Byte>(m.text[1])] != kNoAccent) return false;
  for (const FileRef& r : kFileRefs)
    if (kAccentOf[static_cast<Byte>(r.command[1])] != kNoAccent) return false;
  return true;
}
static_assert(MarkupBeginsNoPair());

// Every chart letter of 0xC0..0xFF has its form among the rules, but the four substitute
// letters, whose codes SW does not take as text; their substitute forms are elsewhere.
constexpr bool ChartIsComplete() {
  bool seen[256] = {};
  for (const NameRule& r : kNamedRules)
    if (r.kind != Kind::kMathName) seen[static_cast<Byte>(r.out[0])] = true;
  for (const auto& row : kAccentPairs)
    for (Byte letter : row) seen[letter] = true;
  for (unsigned cp1251 = 0xC0; cp1251 <= 0xFF; ++cp1251) {
    const std::optional<dos::SubstituteLetter> substitute =
        dos::SubstituteForCp1251(static_cast<Byte>(cp1251));
    // A substitute letter has a name where its form is a control word (Ю's "\\yen ").
    bool has_name = !substitute || substitute->form[0] == '\\';
    if (seen[kByteTable[cp1251]] != has_name) return false;
  }
  return true;
}
static_assert(ChartIsComplete());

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
// the scan by the forms of the punctuation left to scan (ScanFits).
constexpr bool RulesNeverLengthen() {
  for (const NameRule& r : kNamedRules)
    if (r.out.size() + (r.kind == Kind::kEndPercent) > 1 + r.name.size()) return false;
  return true;
}
static_assert(RulesNeverLengthen());
static_assert(Line::kCapacity == kLongestForm * kLineSize);

// A name of one to four characters as one number, its first character in the low byte,
// with the mask of its length, so that it is compared with the characters at the name
// position in one step.
struct NameKey {
  std::uint32_t text = 0, mask = 0;
};
constexpr NameKey KeyOf(std::string_view name) {
  NameKey k;
  for (std::size_t i = 0; i < name.size(); ++i) {
    k.text |= std::uint32_t{static_cast<Byte>(name[i])} << (8 * i);
    k.mask |= std::uint32_t{0xFF} << (8 * i);
  }
  return k;
}

// For each character after a backslash, the rules whose name begins with it, in table
// order, so that a name is compared only with the few rules that can match it.
struct RuleIndex {
  std::array<std::uint16_t, 257> begin{};
  std::array<std::uint8_t, std::size(kNamedRules)> rule{};
  std::array<NameKey, std::size(kNamedRules)> key{};  // the name of rule[i]
  // For each first character, the second characters of its names as 256 bits (all of them
  // for a name of one character), so that most names are ruled out at one look.
  std::array<std::array<std::uint64_t, 4>, 256> seconds{};

  constexpr bool MayMatch(Byte first, Byte second) const {
    return (seconds[first][second / 64] >> (second % 64)) & 1;
  }
};
constexpr RuleIndex kRuleIndex = [] {
  RuleIndex ix;
  std::array<std::uint16_t, 256> count{};
  for (const NameRule& r : kNamedRules) ++count[static_cast<Byte>(r.name[0])];
  for (unsigned c = 0; c < 256; ++c) ix.begin[c + 1] = ix.begin[c] + count[c];
  std::array<std::uint16_t, 256> fill{};
  for (std::size_t i = 0; i < std::size(kNamedRules); ++i) {
    Byte c = static_cast<Byte>(kNamedRules[i].name[0]);
    std::size_t slot = ix.begin[c] + fill[c]++;
    ix.rule[slot] = static_cast<std::uint8_t>(i);
    ix.key[slot] = KeyOf(kNamedRules[i].name);
    std::string_view name = kNamedRules[i].name;
    for (unsigned second = 0; second < 256; ++second)
      if (name.size() == 1 || static_cast<Byte>(name[1]) == second)
        ix.seconds[c][second / 64] |= std::uint64_t{1} << (second % 64);
  }
  return ix;
}();
static_assert(std::size(kNamedRules) < 256);

// The decision above for each pair of characters, the first in the low byte of the index:
// filled from the rules, not cell by cell, so that building it takes few steps.
constexpr std::array<Byte, 65536> kAtBackslash = [] {
  std::array<Byte, 65536> t{};
  auto all_seconds = [&t](Byte first, Byte flag) {
    for (unsigned second = 0; second < 256; ++second) t[first | second << 8] |= flag;
  };
  for (const MarkupRule& m : kMarkup) all_seconds(static_cast<Byte>(m.text[1]), kTryMarkup);
  for (const FileRef& r : kFileRefs)
    t[static_cast<Byte>(r.command[1]) | static_cast<Byte>(r.command[2]) << 8] |= kTryFileRef;
  for (const NameRule& r : kNamedRules) {
    const Byte first = static_cast<Byte>(r.name[0]);
    if (r.name.size() == 1) {
      all_seconds(first, kWalkNames);
    } else {
      t[first | static_cast<Byte>(r.name[1]) << 8] |= kWalkNames;
    }
  }
  for (std::size_t a = 0; a < kAccents.size(); ++a)
    for (std::size_t b = 0; b < kAccentBases.size(); ++b)
      if (Byte letter = kAccentPairs[a][b])
        t[static_cast<Byte>(kAccents[a]) | static_cast<Byte>(kAccentBases[b]) << 8] = letter;
  return t;
}();
// The table against the look-ups it stands for, at every pair of characters.
constexpr bool DecidesAsTheLookUps(unsigned first) {
  for (unsigned second = 0; second < 256; ++second) {
    Byte want = 0;
    if (std::size_t accent = kAccentOf[first]; accent != kNoAccent)
      want = kPairLetter[accent][second];
    if (want == 0) {
      want = (kMarkupSecond[first] ? kTryMarkup : 0) |
             (BeginsFileRef(first, second) ? kTryFileRef : 0) |
             (kRuleIndex.MayMatch(static_cast<Byte>(first), static_cast<Byte>(second)) ? kWalkNames
                                                                                       : 0);
    }
    if (kAtBackslash[first | second << 8] != want) return false;
  }
  return true;
}
// One constant evaluation for each first character, as a compiler limits the steps of each.
template <unsigned... First>
constexpr bool DecidesAsTheLookUps(std::integer_sequence<unsigned, First...>) {
  return (std::bool_constant<DecidesAsTheLookUps(First)>::value && ...);
}
static_assert(DecidesAsTheLookUps(std::make_integer_sequence<unsigned, 256>()));
// The end-of-line letters are tried after the walk, which their first character always
// takes: a name of one character matches whatever follows.
static_assert(kAtBackslash['o'] == kWalkNames && kAtBackslash['O'] == kWalkNames);

// The probe stands for the characters past the end of the line with zeros. No name holds
// a zero, so a name longer than what is left of the line never matches, as it must not.
constexpr bool NamesFitTheProbe() {
  for (const NameRule& r : kNamedRules) {
    if (r.name.empty() || r.name.size() > 4) return false;
    for (char c : r.name)
      if (c == 0) return false;
  }
  return true;
}
static_assert(NamesFitTheProbe());

// The four characters at pos as one number, as KeyOf lays out a name.
std::uint32_t ProbeAt(const InputLine& line, std::size_t pos) {
  std::uint32_t probe = 0;
  if (pos + 3 <= line.Length()) {  // all four within the line, the common case
    const Byte* p = line.Data() + pos - 1;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(&probe, p, 4);
      return probe;
    }
    for (std::size_t i = 0; i < 4; ++i) probe |= std::uint32_t{p[i]} << (8 * i);
    return probe;
  }
  for (std::size_t i = 0; i < 4; ++i) probe |= std::uint32_t{line.At(pos + i)} << (8 * i);
  return probe;
}

// The byte for each raw byte, as kByteTable gives it, in a form that the compiler does for
// a block of bytes in vector registers: ranges and what each adds (modulo 256).
struct ByteShift {
  Byte first, last, add;
};
constexpr ByteShift kByteShifts[] = {
    {0xC0, 0xEF, 0x100 - 0x40},  // А..п
    {0xF0, 0xFF, 0x100 - 0x10},  // р..я
    {0xA8, 0xA8, 0xF0 - 0xA8},   // Ё
    {0xB8, 0xB8, 0xF1 - 0xB8},   // ё
    {0x7F, 0x7F, 0xEE - 0x7F},   // ю
};
// Range tests and masks (byte_flags.h): the compiler does all of it for a block in vector
// registers.
constexpr Byte Recoded(Byte c) {
  Byte add = 0;
  for (const ByteShift& r : kByteShifts)
    add += dos::Masked(dos::InByteRange(c, r.first, r.last), r.add);
  return static_cast<Byte>(c + add);
}

constexpr bool RecodedIsTheTable() {
  for (unsigned c = 0; c < 256; ++c)
    if (Recoded(static_cast<Byte>(c)) != kByteTable[c]) return false;
  return true;
}
static_assert(RecodedIsTheTable());

// A character in UTF-8: its bytes and their number.
struct Utf8Text {
  Byte bytes[4] = {};
  std::size_t size = 0;
  dos::Bytes View() const { return {bytes, size}; }
};
// The UTF-8 text of each byte of a code page, as code_pages.h reads it.
constexpr std::array<Utf8Text, 256> Utf8Of(char32_t (*to_unicode)(Byte)) {
  std::array<Utf8Text, 256> t{};
  for (unsigned c = 0; c < 256; ++c) t[c].size = dos::EncodeUtf8(to_unicode(c), t[c].bytes);
  return t;
}
constexpr std::array<Utf8Text, 256> kUtf8OfCp866 = Utf8Of(dos::Cp866ToUnicode);
constexpr std::array<Utf8Text, 256> kUtf8OfCp1251 = Utf8Of(dos::Cp1251ToUnicode);
// The longest UTF-8 text of a byte of either page: what ScanFits reckons a byte may become.
constexpr std::size_t kLongestUtf8 = 3;
constexpr bool Utf8TextsFit() {
  for (unsigned c = 0; c < 256; ++c)
    if (kUtf8OfCp866[c].size > kLongestUtf8 || kUtf8OfCp1251[c].size > kLongestUtf8 ||
        (c < 0x80) != (kUtf8OfCp866[c].size == 1))
      return false;
  return kLongestUtf8 <= kLongestForm;
}
static_assert(Utf8TextsFit());

// The output forms, which the scan takes as a type: what a CP866 letter and what the
// punctuation of a raw byte become. Block is true where the plain runs go through the
// vectorised block copy of bytes; in UTF-8 a letter is two bytes.
struct Cp866Form {
  static constexpr bool kBlock = true;
  static void Letter(Line& out, Byte cp866) { out.Append(cp866); }
  static dos::Bytes Punctuation(Byte raw) { return dos::AsBytes(kForm[raw]); }
};
struct Utf8Form {
  static constexpr bool kBlock = false;
  static void Letter(Line& out, Byte cp866) { out.Append(kUtf8OfCp866[cp866].View()); }
  // The character itself: the UTF-8 engines and their fonts have every one.
  static dos::Bytes Punctuation(Byte raw) { return kUtf8OfCp1251[raw].View(); }
};

}  // namespace

// The form and the reading are settled once a line: each pair has a scan of its own.
void Exporter::ScanLine() {
  if (OutputForm == Form::kUtf8) {
    Utf8Input ? ScanLineAs<Utf8Form, true>() : ScanLineAs<Utf8Form, false>();
  } else {
    Utf8Input ? ScanLineAs<Cp866Form, true>() : ScanLineAs<Cp866Form, false>();
  }
}

template <class F, bool kForeign>
void Exporter::ScanLineAs() {
  while (ScanPos <= InLine.Length()) {
    const Byte c = InLine.Data()[ScanPos - 1];
    switch (kLead[c]) {
      case kPlain:
        if constexpr (F::kBlock && !kForeign) {
          CopyPlainRun();
        } else {
          CopyPlainRunBytes<F, kForeign>();
        }
        break;
      case kLigature:
        if (InLine.At(ScanPos + 1) == kLigatureMark) {
          F::Letter(OutLine, kLigatures[c == '!'].letter);
          ScanPos += 2;
        } else {
          OutLine.Append(c);
          ScanPos += 1;
        }
        break;
      case kEscape:
        if (ScanNameAs<F>()) return;
        break;
      case kPunctuationLead:
        OutLine.Append(F::Punctuation(c));
        ScanPos += 1;
        break;
    }
  }
}

void Exporter::AppendLetter(Byte cp866) {
  if (OutputForm == Form::kUtf8) {
    Utf8Form::Letter(OutLine, cp866);
  } else {
    Cp866Form::Letter(OutLine, cp866);
  }
}

void Exporter::AppendVerbatim(std::size_t pos, std::size_t n, Shown shown) {
  const dos::Bytes bytes = InLine.Piece(pos, n);
  const bool as_characters = OutputForm == Form::kUtf8 || (Utf8Input && shown == Shown::kAsCp1251);
  if (!as_characters && !Utf8Input) {
    OutLine.Append(bytes);
    return;
  }
  const auto& shown_as = shown == Shown::kAsCp1251 ? kUtf8OfCp1251 : kUtf8OfCp866;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (Utf8Input && bytes[i] == kForeignMark) {
      if (shown == Shown::kAsCp1251) {
        Byte utf8[4];
        OutLine.Append(dos::Bytes(utf8, dos::EncodeUtf8(ForeignAt(pos + i), utf8)));
      } else {
        AppendForeign(pos + i);
      }
    } else if (as_characters) {
      OutLine.Append(shown_as[bytes[i]].View());
    } else {
      OutLine.Append(bytes[i]);
    }
  }
}

// A run of plain bytes a byte at a time: in UTF-8 each letter is two bytes and the ASCII
// between them one; in a UTF-8 input a mark stands for a character kept aside.
template <class F, bool kForeign>
void Exporter::CopyPlainRunBytes() {
  const std::size_t len = InLine.Length();
  const Byte* p = InLine.Data();
  // Where OutLine has room for the rest of the line at its longest, and a byte to spare,
  // each letter goes in place as four bytes, of which its own count.
  if constexpr (!kForeign && !F::kBlock) {
    if (OutLine.Room() > (len + 1 - ScanPos) * kLongestUtf8) {
      Byte* const start = OutLine.End();
      Byte* out = start;
      for (; ScanPos <= len; ++ScanPos) {
        const Byte c = p[ScanPos - 1];
        if (kLead[c] != kPlain) break;
        const Utf8Text& t = kUtf8OfCp866[kByteTable[c]];
        std::memcpy(out, t.bytes, 4);
        out += t.size;
      }
      OutLine.Grow(static_cast<std::size_t>(out - start));
      return;
    }
  }
  for (; ScanPos <= len; ++ScanPos) {
    const Byte c = p[ScanPos - 1];
    if (kLead[c] != kPlain) return;
    if (kForeign && c == kForeignMark) {
      AppendForeign(ScanPos);
    } else {
      F::Letter(OutLine, kByteTable[c]);
    }
  }
}

// A run of plain bytes, which only the byte table changes, up to the next lead character
// or the end of the line; OutLine takes what it has room for. Short runs, as between TeX
// forms, go byte by byte. Longer ones go a block at a time (the bytes after the line's end
// are there, and never used) where OutLine has room for one: the block's recoded bytes and
// lead flags in vector registers, then as many of them as stand before the first lead and
// the end of the line.
void Exporter::CopyPlainRun() {
  constexpr std::size_t kShortRun = 2, kBlock = 32;
  const std::size_t len = InLine.Length();
  for (;;) {
    for (std::size_t k = 0; k < kShortRun; ++k, ++ScanPos) {
      if (ScanPos > len) return;
      const Byte c = InLine.Data()[ScanPos - 1];
      if (kLead[c] != kPlain) return;
      OutLine.Append(kByteTable[c]);
    }
    static_assert(kBlock <= InputLine::kSlack, "a block from any position of the line");
    while (OutLine.Room() >= kBlock) {
      const Byte* p = InLine.Data() + ScanPos - 1;
      Byte recoded[kBlock], lead[kBlock];
      for (std::size_t i = 0; i < kBlock; ++i) {
        recoded[i] = Recoded(p[i]);
        lead[i] = IsLead(p[i]);
      }
      const std::size_t run = std::min(dos::FirstSetOf(lead), len + 1 - ScanPos);
      std::memcpy(OutLine.End(), recoded, kBlock);
      OutLine.Grow(run);
      ScanPos += run;
      if (run == kBlock) continue;
      // A ligature or punctuation inside the line goes here, and the run goes on after it:
      // SW's papers hold ч at every few words, and quotes and dashes in most sentences.
      if (ScanPos > len) return;
      const Byte c = p[run];
      switch (kLead[c]) {
        case kPlain:  // Ё, ё or a substitute code, which the block's range test took
          OutLine.Append(kByteTable[c]);
          ScanPos += 1;
          break;
        case kPunctuationLead:
          OutLine.Append(dos::AsBytes(kForm[c]));
          ScanPos += 1;
          break;
        case kLigature:
          if (ScanPos == len || p[run + 1] != kLigatureMark) return;
          OutLine.Append(kLigatures[c == '!'].letter);
          ScanPos += 2;
          break;
        case kEscape:
          return;
      }
    }
  }
}

// At a backslash: SW's markup. Gives true when some markup was there and has been dealt
// with. (The scan calls it only where the character after the backslash may begin some.)
bool Exporter::ScanMarkup() {
  const Byte next = InLine.At(ScanPos + 1);
  for (const MarkupRule& m : kMarkup) {
    if (next != static_cast<Byte>(m.text[1]) || (m.unless_kept && KeepOptions) ||
        !InLine.HasAt(ScanPos, m.text))
      continue;
    switch (m.action) {
      case Markup::kWrapper:
        CopyArgument();
        break;
      case Markup::kButton:
        SkipButton();
        break;
      case Markup::kDrop:
        ScanPos += m.text.size();
        break;
    }
    return true;
  }
  return false;
}

// A reference to a file: what stands before its name is scanned as text, within the line
// narrowed to end there (a \FRAME's caption is Russian text, and a button in it may still
// lose a brace), then the name goes out as it stands, or as the run's names give it.
bool Exporter::ScanFileName(std::uint32_t probe) {
  // The three characters after the backslash first, from the probe: the control words that
  // share two with a reference ("\int", "\infty") go at this one look.
  constexpr std::uint32_t kThree = 0xFFFFFF;
  static constexpr auto kKeys = [] {
    std::array<std::uint32_t, std::size(kFileRefs)> keys{};
    for (std::size_t i = 0; i < keys.size(); ++i)
      keys[i] = KeyOf(kFileRefs[i].command.substr(1, 3)).text;
    return keys;
  }();
  bool may = false;
  for (std::uint32_t key : kKeys) may = may || (probe & kThree) == key;
  if (!may) return false;
  const FileRefAt ref = FindFileRef(InLine.View(), ScanPos - 1);
  if (!ref.ref) return false;
  const std::size_t full = InLine.Length();
  OutLine.Append(dos::AsBytes(ref.ref->command));
  ScanPos += ref.ref->command.size();
  InLine.Narrow(ref.name_begin);
  ScanLine();
  const std::size_t deleted = ref.name_begin - InLine.Length();
  InLine.Widen(full - deleted);
  const dos::Bytes name =
      InLine.View().substr(ref.name_begin - deleted, ref.name_end - ref.name_begin);
  // A name the run gives anew (a book's, TeX-readable ASCII) goes as it is; the name as it
  // stands is a verbatim copy, the file's name in the output's form.
  const dos::Bytes given = file_names_ ? file_names_->Name(*ref.ref, name) : name;
  if (given.data() == name.data() && given.size() == name.size()) {
    AppendVerbatim(ref.name_begin - deleted + 1, name.size(), Shown::kAsCp1251);
  } else {
    OutLine.Append(given);
  }
  ScanPos = ref.name_end - deleted + 1;
  return true;
}

// At a backslash: SW's markup, the name rules, then the end-of-line letters, then the
// backslash alone. Gives true when an end-of-line letter has ended the scan of the line.
template <class F>
bool Exporter::ScanNameAs() {
  const std::size_t at = ScanPos + 1;  // the name position
  const std::size_t len = InLine.Length();
  const std::uint32_t probe = ProbeAt(InLine, at);
  const Byte first = probe & 0xFF;
  const Byte decision = kAtBackslash[probe & 0xFFFF];
  if (decision >= kFirstLetter) {
    F::Letter(OutLine, decision);
    ScanPos = at + 2;
    return false;
  }
  // One test for both at most backslashes, where neither is tried.
  if ((decision & (kTryMarkup | kTryFileRef)) &&
      (((decision & kTryMarkup) && ScanMarkup()) ||
       ((decision & kTryFileRef) && ScanFileName(probe))))
    return false;
  const std::size_t end = decision & kWalkNames ? kRuleIndex.begin[first + 1u] : 0;
  for (std::size_t i = kRuleIndex.begin[first]; i < end; ++i) {
    if ((probe & kRuleIndex.key[i].mask) != kRuleIndex.key[i].text) continue;
    const NameRule& r = kNamedRules[kRuleIndex.rule[i]];
    const std::size_t last = at + r.name.size() - 1;
    const KindTerms& terms = kKindTerms[static_cast<std::size_t>(r.kind)];
    if ((terms.unless_kept && KeepOptions) || (terms.not_at_end && last == len) ||
        (terms.whole_word && !EndsWord(last)))
      continue;
    for (char c : r.out) F::Letter(OutLine, static_cast<Byte>(c));
    if (r.kind == Kind::kEndPercent && last == len) OutLine.Append('%');
    ScanPos = last + 1;
    return false;
  }
  // The end-of-line letters: a bare \o or \O ends the line, so it joins the next one.
  if (at == len && (first == 'o' || first == 'O')) {
    F::Letter(OutLine, first == 'o' ? 0xE8 : 0x98);  // ш Ш
    OutLine.Append('%');
    ScanPos = at;
    return true;
  }
  // No rule: the backslash goes out alone and the name's characters go through the rules.
  OutLine.Append(kBackslash);
  ScanPos = at;
  return false;
}

bool Exporter::EndsWord(std::size_t last) const {
  return !IsAsciiLetter(InLine.At(last + 1));
}

// Only punctuation makes the scan write more than it reads in CP866: most lines are short
// enough that their bytes need no count. In UTF-8 a byte of 0x80 or above becomes at most
// kLongestUtf8 bytes, a name rule no more than it consumes, but for the end-of-line letter,
// whose "%" takes the place of the line end.
bool Exporter::ScanFits(std::size_t room) const {
  const std::size_t len = InLine.Length();
  const std::size_t rest = len + 1 - ScanPos;
  if (rest * kLongestForm <= room) return true;
  std::size_t grown = rest;
  if (OutputForm == Form::kUtf8 || Utf8Input) {
    grown += 1;
    for (std::size_t p = ScanPos; p <= len && grown <= room; ++p) {
      const Byte c = InLine.Data()[p - 1];
      if (Utf8Input && c == kForeignMark) {
        grown += kLongestForeign - 1;
      } else if (OutputForm == Form::kUtf8) {
        grown += c >= 0x80 ? kLongestUtf8 - 1 : 0;
      } else {
        grown += kForm[c].empty() ? 0 : kForm[c].size() - 1;
      }
    }
    return grown <= room;
  }
  for (std::size_t p = ScanPos; p <= len && grown <= room; ++p)
    if (std::string_view form = kForm[InLine.Data()[p - 1]]; !form.empty())
      grown += form.size() - 1;
  return grown <= room;
}

// "\QTR{userB}" wraps bold text; its argument is copied as it stands, across line ends,
// up to and including the first "}". Each line end on the way writes the text so far.
void Exporter::CopyArgument() {
  ScanPos += kWrapper.size();
  for (;;) {
    std::size_t len = InLine.Length();
    bool closed = false;
    if (ScanPos <= len) {
      std::size_t close = InLine.Find('}', ScanPos);
      std::size_t last = close ? close : len;
      AppendVerbatim(ScanPos, last - ScanPos + 1);
      ScanPos = last + 1;
      closed = close != 0;
      if (closed && ScanPos <= len) return;
    }
    // Past the end of the line. At the end of the input the copy stops, and what it holds
    // becomes the last line.
    if (in_.AtEnd()) return;
    FlushPendingLine();
    ReadNextLine();
    OutLine.Clear();
    ScanPos = 1;
    if (closed) return;
  }
}

namespace {

// The end of the brace group that opens at position open: the position of its "}", or 0
// when it does not close on the line. A brace after an odd number of backslashes is a
// character, not a brace.
std::size_t GroupEnd(const InputLine& line, std::size_t open) {
  std::size_t depth = 0;
  bool escaped = false;
  for (std::size_t p = open; p <= line.Length(); ++p) {
    const Byte c = line.At(p);
    if (!escaped && c == '{') ++depth;
    if (!escaped && c == '}' && --depth == 0) return p;
    escaped = c == kBackslash && !escaped;
  }
  return 0;
}

}  // namespace

// A button goes with its name; its code, in SW one half of an environment as often as not,
// loses its braces too, or the environment would open in a group that closes at once. The
// braces stay where the code ends in a control word and a letter follows, which they part.
void Exporter::SkipButton() {
  std::size_t close = InLine.Find('}', ScanPos + kButton.size());
  if (close == 0) {
    ScanPos = InLine.Length() + 1;  // no "}": the rest of the line goes
    return;
  }
  ScanPos = close + 1;
  if (InLine.At(ScanPos) != '{') return;
  std::size_t end = GroupEnd(InLine, ScanPos);
  if (end == 0 || (EndsInControlWord(InLine, end) && IsAsciiLetter(InLine.At(end + 1)))) return;
  InLine.Delete(end, 1);
  ++ScanPos;
}

}  // namespace cyrout
