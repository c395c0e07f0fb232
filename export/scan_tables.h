// The look-up that the scan reads, derived from its rules (scan_rules.h) and proved
// against them at compile time: a byte table, a lead table that sends most bytes through
// a block copy, and one look at a backslash that decides from the two characters after it
// what is to be tried.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "byte_block.h"
#include "byte_flags.h"
#include "code_pages.h"
#include "file_refs.h"
#include "scan_rules.h"
#include "utf8.h"

namespace cyrout::scan {

// True where the two characters after a backslash begin some markup (each is longer than
// that): a control word that shares only its first character with one is not tried.
constexpr bool BeginsMarkup(unsigned first, unsigned second) {
  for (const MarkupRule& m : kMarkup)
    if (static_cast<Byte>(m.text[1]) == first && static_cast<Byte>(m.text[2]) == second)
      return true;
  return false;
}
constexpr bool MarkupIsLong() {
  for (const MarkupRule& m : kMarkup)
    if (m.text.size() < 4 || m.text[0] != '\\') return false;
  return true;
}
static_assert(MarkupIsLong());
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

// The form of each byte, empty for a byte that is no punctuation.
constexpr std::array<std::string_view, 256> kForm = [] {
  std::array<std::string_view, 256> t{};
  for (const Punctuation& p : kPunctuation) t[p.cp1251] = p.form;
  return t;
}();

// The bytes that stand for punctuation, by SW's letter convention: 0x80..0xBF but the
// letters' codes (Ё ё) and the substitute codes.
constexpr bool IsPunctuationByte(unsigned c) {
  if (c < 0x80 || c > 0xBF) return false;
  for (const dos::Letter& l : dos::kLetters)
    if (l.cp1251 == c) return false;
  for (const dos::SubstituteLetter& sub : dos::kSubstituteLetters)
    if (sub.code == c) return false;
  return true;
}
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
  for (unsigned c = 0; c < 256; ++c)
    if (IsPunctuationByte(c) == kForm[c].empty()) return false;
  return longest == kLongestForm;
}
static_assert(PunctuationIsComplete());

// What the scan does at a byte: most bytes only go through the byte table, so one look
// here lets a run of them skip every multi-character rule.
enum Lead : Byte { kPlain, kLigature, kEscape, kPunctuationLead };
constexpr std::array<Lead, 256> kLead = [] {
  std::array<Lead, 256> t{};
  for (const Ligature& l : kLigatures) t[l.first] = kLigature;
  t[kBackslash] = kEscape;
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
  for (const Ligature& l : kLigatures) hits += c == l.first;
  hits += c == kBackslash;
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

// The letter that each ligature's first character stands for, before the mark; 0 for any
// other byte.
constexpr std::array<Byte, 256> kLigatureLetter = [] {
  std::array<Byte, 256> t{};
  for (const Ligature& l : kLigatures) t[l.first] = l.letter;
  return t;
}();

// The end-of-line letters by name, 0 for any other byte.
constexpr std::array<Byte, 256> kEndOfLineLetter = [] {
  std::array<Byte, 256> t{};
  for (const EndOfLineLetter& e : kEndOfLineLetters) t[e.name] = e.letter;
  return t;
}();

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

// The characters after a backslash that some rule or accent pair begins with: each has a
// row of decisions by the second character; every other one has the shared row 0, of lone
// backslashes. Some 23 rows of 256, where a table of every pair would take 64 KiB.
constexpr bool BeginsSomeRule(unsigned first) {
  bool begins = kAccentOf[first] != kNoAccent;
  for (const MarkupRule& m : kMarkup) begins |= static_cast<Byte>(m.text[1]) == first;
  for (const FileRef& r : kFileRefs) begins |= static_cast<Byte>(r.command[1]) == first;
  for (const NameRule& r : kNamedRules) begins |= static_cast<Byte>(r.name[0]) == first;
  return begins;
}
constexpr std::size_t kDecisionRows = [] {
  std::size_t rows = 1;
  for (unsigned c = 0; c < 256; ++c) rows += BeginsSomeRule(c);
  return rows;
}();
constexpr std::array<Byte, 256> kDecisionRow = [] {
  std::array<Byte, 256> t{};
  Byte row = 0;
  for (unsigned c = 0; c < 256; ++c)
    if (BeginsSomeRule(c)) t[c] = ++row;
  return t;
}();
static_assert(kDecisionRows <= 256);
// The rows, filled from the rules, not cell by cell, so that building them takes few steps.
constexpr auto kDecisions = [] {
  std::array<std::array<Byte, 256>, kDecisionRows> t{};
  auto at = [&t](char first, char second) -> Byte& {
    return t[kDecisionRow[static_cast<Byte>(first)]][static_cast<Byte>(second)];
  };
  for (const MarkupRule& m : kMarkup) at(m.text[1], m.text[2]) |= kTryMarkup;
  for (const FileRef& r : kFileRefs) at(r.command[1], r.command[2]) |= kTryFileRef;
  for (const NameRule& r : kNamedRules) {
    if (r.name.size() == 1) {
      for (Byte& d : t[kDecisionRow[static_cast<Byte>(r.name[0])]]) d |= kWalkNames;
    } else {
      at(r.name[0], r.name[1]) |= kWalkNames;
    }
  }
  for (std::size_t a = 0; a < kAccents.size(); ++a)
    for (std::size_t b = 0; b < kAccentBases.size(); ++b)
      if (Byte letter = kAccentPairs[a][b]) at(kAccents[a], kAccentBases[b]) = letter;
  return t;
}();
constexpr Byte DecisionAt(Byte first, Byte second) {
  return kDecisions[kDecisionRow[first]][second];
}

// The rows against the look-ups they stand for, at every pair of characters: the decision
// that the look-ups give for a pair, the letter of an accent pair before anything else.
constexpr Byte Decision(unsigned first, unsigned second) {
  if (std::size_t accent = kAccentOf[first]; accent != kNoAccent && kPairLetter[accent][second])
    return kPairLetter[accent][second];
  return (BeginsMarkup(first, second) ? kTryMarkup : 0) |
         (BeginsFileRef(first, second) ? kTryFileRef : 0) |
         (kRuleIndex.MayMatch(static_cast<Byte>(first), static_cast<Byte>(second)) ? kWalkNames
                                                                                   : 0);
}
// A character that begins no rule has the shared row, which holds no decision; every row of
// its own agrees with the look-ups cell by cell. One plain constant evaluation.
constexpr bool DecidesAsTheLookUps() {
  for (unsigned first = 0; first < 256; ++first) {
    if (kDecisionRow[first] == 0) {
      if (BeginsSomeRule(first)) return false;
      continue;
    }
    for (unsigned second = 0; second < 256; ++second)
      if (DecisionAt(static_cast<Byte>(first), static_cast<Byte>(second)) !=
          Decision(first, second))
        return false;
  }
  for (Byte d : kDecisions[0])
    if (d != 0) return false;
  return true;
}
static_assert(DecidesAsTheLookUps());
// The end-of-line letters are tried after the walk, which their first character always
// takes: a name of one character matches whatever follows.
constexpr bool EndOfLineLettersFollowTheWalk() {
  for (const EndOfLineLetter& e : kEndOfLineLetters)
    if (DecisionAt(e.name, 0) != kWalkNames) return false;
  return true;
}
static_assert(EndOfLineLettersFollowTheWalk());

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
// The shifts a byte at a time, with the range tests and masks of byte_flags.h: the reading
// that the proof below holds to the byte table, and that RecodedBlock does for a block.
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

// Recoded and IsLead for a block of bytes at once, from the same tables: the recoded bytes,
// and the lead bytes as bits, byte 0 lowest (the test of the scan tables holds them to the
// byte forms at every byte).
inline dos::ByteBlock RecodedBlock(dos::ByteBlock b) {
  dos::ByteBlock add = dos::ByteBlock::Fill(0);
  for (const ByteShift& r : kByteShifts)
    add = add + ((r.first == r.last ? b.Equals(r.first) : b.InRange(r.first, r.last)) &
                 dos::ByteBlock::Fill(r.add));
  return b + add;
}
inline std::uint32_t LeadBits(dos::ByteBlock b) {
  dos::ByteBlock lead =
      b.InRange(kHigh, kHigh | static_cast<Byte>(~kHighMask)) | b.Equals(kBackslash);
  for (const Ligature& l : kLigatures) lead = lead | b.Equals(l.first);
  return lead.Bits();
}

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
// The longest UTF-8 text of a byte of either page: what Scanner::Fits reckons a byte may
// become.
constexpr std::size_t kLongestUtf8 = 3;
constexpr bool Utf8TextsFit() {
  for (unsigned c = 0; c < 256; ++c)
    if (kUtf8OfCp866[c].size > kLongestUtf8 || kUtf8OfCp1251[c].size > kLongestUtf8 ||
        (c < 0x80) != (kUtf8OfCp866[c].size == 1))
      return false;
  return kLongestUtf8 <= kLongestForm;
}
static_assert(Utf8TextsFit());

}  // namespace cyrout::scan
