// ScanLine: SW's TCI-LaTeX line into DOS LaTeX in CP866. At each position the first rule
// that matches appends its replacement to OutLine and moves ScanPos past what it consumed.
#include <array>

#include "exporter.h"

namespace cyrout {
namespace {

using dos::Byte;

constexpr Byte kBackslash = '\\';

// SW's markup, recognised only at a backslash.
constexpr std::string_view kWrapper = "\\QTR{userB}";  // its argument stays, verbatim
constexpr std::string_view kButton = "\\TeXButton{";   // goes with its first argument
constexpr std::string_view kEmptyText = "\\text{ }";   // goes in both modes
constexpr std::string_view kLimfunc = "\\limfunc";     // goes unless the options are kept

// Byte table: the CP866 byte for each raw byte. CP1251 letters А..п (0xC0..0xEF) move down
// by 0x40 to CP866 0x80..0xAF, р..я (0xF0..0xFF) by 0x10 to 0xE0..0xEF; the substitute
// code 0x7F is ю. Every other byte stands for itself.
constexpr std::array<Byte, 256> kByteTable = [] {
  std::array<Byte, 256> t{};
  for (unsigned c = 0; c < 256; ++c) {
    t[c] = c >= 0xF0 ? c - 0x10 : c >= 0xC0 ? c - 0x40 : static_cast<Byte>(c);
  }
  t[0x7F] = 0xEE;
  return t;
}();
static_assert(kByteTable[0xC0] == 0x80 && kByteTable[0xEF] == 0xAF);  // А, п
static_assert(kByteTable[0xF0] == 0xE0 && kByteTable[0xFF] == 0xEF);  // р, я
static_assert(kByteTable[0xD7] == 0x97 && kByteTable[0xF7] == 0xE7);  // Ч, ч
static_assert(kByteTable[0xDE] == 0x9E && kByteTable[0xFE] == 0xEE);  // Ю, ю
static_assert(kByteTable[0xA1] == 0xA1 && kByteTable[0xA5] == 0xA5 && kByteTable[0xBF] == 0xBF);

// What the scan does at a byte: most bytes only go through the byte table, so one look
// here lets a run of them skip every multi-character rule.
enum Lead : Byte { kPlain, kLigature, kEscape };
constexpr std::array<Lead, 256> kLead = [] {
  std::array<Lead, 256> t{};
  t['?'] = t['!'] = kLigature;
  t[kBackslash] = kEscape;
  return t;
}();

// The two ligature texts: the substitute codes of ч and Ч as SW saves them.
struct Ligature {
  Byte first;
  Byte letter;
};
constexpr Ligature kLigatures[] = {
    {'?', 0xE7},  // "?`" ч
    {'!', 0x97},  // "!`" Ч
};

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
//   kMathName   append out, only unless the options are kept, and only when the name is
//               the whole control word (\textbf is not \text)
//   kShortName  append out, only when a character follows that ends the control word: SW
//               saves ш before punctuation as "\o." and TeX reads that as \o then "."
enum class Kind : Byte { kLetter, kEndPercent, kMathName, kShortName };
struct NameRule {
  std::string_view name;
  std::string_view out;
  Kind kind = Kind::kLetter;
};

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

// The accent pairs as name rules of two characters, so that one walk covers every name.
constexpr std::size_t kPairCount = [] {
  std::size_t n = 0;
  for (const auto& row : kAccentPairs)
    for (Byte b : row) n += b != 0;
  return n;
}();
static_assert(kPairCount == 45);

struct PairText {
  char text[3];
  char out[2];
};
constexpr std::array<PairText, kPairCount> kPairTexts = [] {
  std::array<PairText, kPairCount> t{};
  std::size_t n = 0;
  for (std::size_t a = 0; a < kAccents.size(); ++a)
    for (std::size_t b = 0; b < kAccentBases.size(); ++b)
      if (kAccentPairs[a][b]) {
        t[n++] = {{kAccents[a], kAccentBases[b], 0}, {static_cast<char>(kAccentPairs[a][b]), 0}};
      }
  return t;
}();

constexpr std::size_t kRuleCount = std::size(kNamedRules) + kPairCount;
constexpr std::array<NameRule, kRuleCount> kNameRules = [] {
  std::array<NameRule, kRuleCount> t{};
  std::size_t n = 0;
  for (const NameRule& r : kNamedRules) t[n++] = r;
  for (const PairText& p : kPairTexts) t[n++] = {{p.text, 2}, {p.out, 1}, Kind::kLetter};
  return t;
}();

// Every chart letter of 0xC0..0xFF has its form among the rules, but the four substitute
// letters, whose codes SW does not take as text; their substitute forms are elsewhere.
constexpr bool ChartIsComplete() {
  bool seen[256] = {};
  for (const NameRule& r : kNameRules)
    if (r.kind != Kind::kMathName) seen[static_cast<Byte>(r.out[0])] = true;
  for (unsigned cp1251 = 0xC0; cp1251 <= 0xFF; ++cp1251) {
    bool substitute = cp1251 == 0xD7 || cp1251 == 0xDE || cp1251 == 0xF7 || cp1251 == 0xFE;
    bool has_name = !substitute || cp1251 == 0xDE;  // Ю has "yen"
    if (seen[kByteTable[cp1251]] != has_name) return false;
  }
  return true;
}
static_assert(ChartIsComplete());

// For each character after a backslash, the rules whose name begins with it, in table
// order, so that a name is compared only with the few rules that can match it.
struct RuleIndex {
  std::array<std::uint16_t, 257> begin{};
  std::array<std::uint8_t, kRuleCount> rule{};
};
constexpr RuleIndex kRuleIndex = [] {
  RuleIndex ix;
  std::array<std::uint16_t, 256> count{};
  for (const NameRule& r : kNameRules) ++count[static_cast<Byte>(r.name[0])];
  for (unsigned c = 0; c < 256; ++c) ix.begin[c + 1] = ix.begin[c] + count[c];
  std::array<std::uint16_t, 256> fill{};
  for (std::size_t i = 0; i < kRuleCount; ++i) {
    Byte c = static_cast<Byte>(kNameRules[i].name[0]);
    ix.rule[ix.begin[c] + fill[c]++] = static_cast<std::uint8_t>(i);
  }
  return ix;
}();
static_assert(kRuleCount < 256);

constexpr bool IsAsciiLetter(Byte c) {
  return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
}

}  // namespace

void Exporter::ScanLine() {
  while (ScanPos <= InLine.Length()) {
    Byte c = InLine.At(ScanPos);
    switch (kLead[c]) {
      case kPlain: {  // a run of bytes that only the byte table changes
        const Byte* p = InLine.Data() + ScanPos - 1;
        const Byte* end = InLine.Data() + InLine.Length();
        const Byte* stop = p;
        while (stop < end && kLead[*stop] == kPlain) ++stop;
        std::size_t n = std::min<std::size_t>(stop - p, OutLine.Room());
        Byte* o = OutLine.End();
        for (std::size_t i = 0; i < n; ++i) o[i] = kByteTable[p[i]];
        OutLine.Grow(n);
        ScanPos += stop - p;
        break;
      }
      case kLigature:
        if (InLine.At(ScanPos + 1) == '`') {
          OutLine.Append(kLigatures[c == '!'].letter);
          ScanPos += 2;
        } else {
          OutLine.Append(c);
          ScanPos += 1;
        }
        break;
      case kEscape:
        if (InLine.HasAt(ScanPos, kWrapper)) {
          CopyArgument();
        } else if (!KeepOptions && InLine.HasAt(ScanPos, kButton)) {
          SkipButton();
        } else if (InLine.HasAt(ScanPos, kEmptyText) ||
                   (!KeepOptions && InLine.HasAt(ScanPos, kLimfunc))) {
          ScanPos += 8;
        } else if (ScanName()) {
          return;
        }
        break;
    }
  }
}

// At a backslash: the name rules, then the end-of-line letters, then the backslash alone.
// Gives true when an end-of-line letter has ended the scan of the line.
bool Exporter::ScanName() {
  const std::size_t at = ScanPos + 1;  // the name position
  const std::size_t len = InLine.Length();
  const Byte first = InLine.At(at);
  for (std::size_t i = kRuleIndex.begin[first]; i < kRuleIndex.begin[first + 1u]; ++i) {
    const NameRule& r = kNameRules[kRuleIndex.rule[i]];
    if (!InLine.HasAt(at, r.name)) continue;
    const std::size_t last = at + r.name.size() - 1;
    const bool whole_word = !IsAsciiLetter(InLine.At(last + 1));
    if (r.kind == Kind::kMathName && (KeepOptions || !whole_word)) continue;
    if (r.kind == Kind::kShortName && (last == len || !whole_word)) continue;
    OutLine.Append(dos::AsBytes(r.out));
    if (r.kind == Kind::kEndPercent && last == len) OutLine.Append('%');
    ScanPos = last + 1;
    return false;
  }
  // The end-of-line letters: a bare \o or \O ends the line, so it joins the next one.
  if (at == len && (first == 'o' || first == 'O')) {
    OutLine.Append(first == 'o' ? 0xE8 : 0x98);  // ш Ш
    OutLine.Append('%');
    ScanPos = at;
    return true;
  }
  // No rule: the backslash goes out alone and the name's characters go through the rules.
  OutLine.Append(kBackslash);
  ScanPos = at;
  return false;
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
      OutLine.Append(InLine.Piece(ScanPos, last - ScanPos + 1));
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

void Exporter::SkipButton() {
  std::size_t close = InLine.Find('}', ScanPos + kButton.size());
  ScanPos = close ? close + 1 : InLine.Length() + 1;  // no "}": the rest of the line goes
}

}  // namespace cyrout
