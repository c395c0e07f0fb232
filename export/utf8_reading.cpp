// A UTF-8 input: the reading decided by the look of dos/input_reading.h, each line read into
// SW's codes in place, and the characters that those codes lack, in each output form.
#include <algorithm>
#include <array>
#include <span>

#include "code_pages.h"
#include "exporter.h"
#include "input_reading.h"
#include "letter_count.h"
#include "letters.h"
#include "scanner.h"
#include "utf8.h"

namespace cyrout {
namespace {

using dos::Byte;

constexpr char32_t kReplacement = 0xFFFD;  // a byte that begins no UTF-8 character

// The LaTeX forms of characters that neither SW's codes nor CP866 have, for the CP866
// output: every accented letter of Latin-1 and of the Central European alphabets (CP1250),
// their spacing accents, Ґ, whose code SW takes for Ю, and common signs, by code point.
// Each typesets in T2A fonts; a glyph that T2A lacks (Ð Þ Đ) comes from T1, as for the
// punctuation. A form that ends in a control word closes it with "{}", as the punctuation
// forms do. Any other character becomes the stand-in "?".
struct LatexForm {
  char32_t cp;
  std::string_view form;
};
constexpr LatexForm kLatexForms[] = {
    {0x00A1, "\\textexclamdown{}"},
    {0x00A2, "\\textcent{}"},
    {0x00A3, "\\pounds{}"},
    {0x00A5, "\\textyen{}"},
    {0x00A8, "\\\"{}"},
    {0x00AA, "\\textordfeminine{}"},
    {0x00AF, "\\={}"},
    {0x00B2, "\\texttwosuperior{}"},
    {0x00B3, "\\textthreesuperior{}"},
    {0x00B4, "\\'{}"},
    {0x00B8, "\\c{}"},
    {0x00B9, "\\textonesuperior{}"},
    {0x00BA, "\\textordmasculine{}"},
    {0x00BC, "\\textonequarter{}"},
    {0x00BD, "\\textonehalf{}"},
    {0x00BE, "\\textthreequarters{}"},
    {0x00BF, "\\textquestiondown{}"},
    {0x00C0, "\\`A"},
    {0x00C1, "\\'A"},
    {0x00C2, "\\^A"},
    {0x00C3, "\\~A"},
    {0x00C4, "\\\"A"},
    {0x00C5, "\\r{A}"},
    {0x00C6, "\\AE{}"},
    {0x00C7, "\\c{C}"},
    {0x00C8, "\\`E"},
    {0x00C9, "\\'E"},
    {0x00CA, "\\^E"},
    {0x00CB, "\\\"E"},
    {0x00CC, "\\`I"},
    {0x00CD, "\\'I"},
    {0x00CE, "\\^I"},
    {0x00CF, "\\\"I"},
    {0x00D0, "\\UseTextSymbol{T1}{\\DH}"},
    {0x00D1, "\\~N"},
    {0x00D2, "\\`O"},
    {0x00D3, "\\'O"},
    {0x00D4, "\\^O"},
    {0x00D5, "\\~O"},
    {0x00D6, "\\\"O"},
    {0x00D7, "\\texttimes{}"},
    {0x00D8, "\\O{}"},
    {0x00D9, "\\`U"},
    {0x00DA, "\\'U"},
    {0x00DB, "\\^U"},
    {0x00DC, "\\\"U"},
    {0x00DD, "\\'Y"},
    {0x00DE, "\\UseTextSymbol{T1}{\\TH}"},
    {0x00DF, "\\ss{}"},
    {0x00E0, "\\`a"},
    {0x00E1, "\\'a"},
    {0x00E2, "\\^a"},
    {0x00E3, "\\~a"},
    {0x00E4, "\\\"a"},
    {0x00E5, "\\r{a}"},
    {0x00E6, "\\ae{}"},
    {0x00E7, "\\c{c}"},
    {0x00E8, "\\`e"},
    {0x00E9, "\\'e"},
    {0x00EA, "\\^e"},
    {0x00EB, "\\\"e"},
    {0x00EC, "\\`\\i{}"},
    {0x00ED, "\\'\\i{}"},
    {0x00EE, "\\^\\i{}"},
    {0x00EF, "\\\"\\i{}"},
    {0x00F0, "\\UseTextSymbol{T1}{\\dh}"},
    {0x00F1, "\\~n"},
    {0x00F2, "\\`o"},
    {0x00F3, "\\'o"},
    {0x00F4, "\\^o"},
    {0x00F5, "\\~o"},
    {0x00F6, "\\\"o"},
    {0x00F7, "\\textdiv{}"},
    {0x00F8, "\\o{}"},
    {0x00F9, "\\`u"},
    {0x00FA, "\\'u"},
    {0x00FB, "\\^u"},
    {0x00FC, "\\\"u"},
    {0x00FD, "\\'y"},
    {0x00FE, "\\UseTextSymbol{T1}{\\th}"},
    {0x00FF, "\\\"y"},
    {0x0102, "\\u{A}"},
    {0x0103, "\\u{a}"},
    {0x0104, "\\k{A}"},
    {0x0105, "\\k{a}"},
    {0x0106, "\\'C"},
    {0x0107, "\\'c"},
    {0x010C, "\\v{C}"},
    {0x010D, "\\v{c}"},
    {0x010E, "\\v{D}"},
    {0x010F, "\\v{d}"},
    {0x0110, "\\UseTextSymbol{T1}{\\DJ}"},
    {0x0111, "\\UseTextSymbol{T1}{\\dj}"},
    {0x0118, "\\k{E}"},
    {0x0119, "\\k{e}"},
    {0x011A, "\\v{E}"},
    {0x011B, "\\v{e}"},
    {0x0139, "\\'L"},
    {0x013A, "\\'l"},
    {0x013D, "\\v{L}"},
    {0x013E, "\\v{l}"},
    {0x0141, "\\L{}"},
    {0x0142, "\\l{}"},
    {0x0143, "\\'N"},
    {0x0144, "\\'n"},
    {0x0147, "\\v{N}"},
    {0x0148, "\\v{n}"},
    {0x0150, "\\H{O}"},
    {0x0151, "\\H{o}"},
    {0x0152, "\\OE{}"},
    {0x0153, "\\oe{}"},
    {0x0154, "\\'R"},
    {0x0155, "\\'r"},
    {0x0158, "\\v{R}"},
    {0x0159, "\\v{r}"},
    {0x015A, "\\'S"},
    {0x015B, "\\'s"},
    {0x015E, "\\c{S}"},
    {0x015F, "\\c{s}"},
    {0x0160, "\\v{S}"},
    {0x0161, "\\v{s}"},
    {0x0162, "\\c{T}"},
    {0x0163, "\\c{t}"},
    {0x0164, "\\v{T}"},
    {0x0165, "\\v{t}"},
    {0x016E, "\\r{U}"},
    {0x016F, "\\r{u}"},
    {0x0170, "\\H{U}"},
    {0x0171, "\\H{u}"},
    {0x0178, "\\\"Y"},
    {0x0179, "\\'Z"},
    {0x017A, "\\'z"},
    {0x017B, "\\.Z"},
    {0x017C, "\\.z"},
    {0x017D, "\\v{Z}"},
    {0x017E, "\\v{z}"},
    {0x02C7, "\\v{}"},
    {0x02D8, "\\u{}"},
    {0x02D9, "\\.{}"},
    {0x02DB, "\\k{\\ }"},  // under a blank: with nothing, under the letter before
    {0x02DD, "\\H{}"},
    {0x0490, "\\CYRGUP{}"},
    {0x2032, "\\ensuremath{'}"},
    {0x2190, "\\textleftarrow{}"},
    {0x2192, "\\textrightarrow{}"},
    {0x2212, "\\textminus{}"},
    {0x221E, "\\ensuremath{\\infty}"},
    {0x2248, "\\ensuremath{\\approx}"},
    {0x2260, "\\ensuremath{\\neq}"},
    {0x2264, "\\ensuremath{\\leq}"},
    {0x2265, "\\ensuremath{\\geq}"},
};

// In code point order, for the search; none that SW's codes have (those go through the
// scan as their code) nor any of CP866 (written as its byte); each form at most
// kLongestForeign bytes, a control word closed.
constexpr bool LatexFormsAreSound() {
  for (std::size_t i = 0; i < std::size(kLatexForms); ++i) {
    const LatexForm& f = kLatexForms[i];
    if (i && f.cp <= kLatexForms[i - 1].cp) return false;
    const int sw = dos::UnicodeToCp1251(f.cp);
    if ((sw >= 0 && !dos::IsSubstituteCode(sw)) || dos::UnicodeToCp866(f.cp) >= 0) return false;
    if (f.form.size() > kLongestForeign || f.form[0] != '\\') return false;
    // A form that ends in letters after a backslash is a control word unless it is an
    // accent over a letter (\'e): two characters after the backslash, the first no letter.
    std::size_t p = f.form.size();
    while (p > 0 && IsAsciiLetter(static_cast<Byte>(f.form[p - 1]))) --p;
    if (p > 0 && p < f.form.size() && f.form[p - 1] == '\\') return false;
  }
  return true;
}
static_assert(LatexFormsAreSound());

std::string_view LatexFormOf(char32_t cp) {
  const LatexForm* end = std::end(kLatexForms);
  const LatexForm* f = std::lower_bound(std::begin(kLatexForms), end, cp,
                                        [](const LatexForm& a, char32_t c) { return a.cp < c; });
  return f != end && f->cp == cp ? f->form : std::string_view();
}

// Each byte value, for a text of one byte.
constexpr std::array<Byte, 256> kByteValues = [] {
  std::array<Byte, 256> t{};
  for (unsigned b = 0; b < 256; ++b) t[b] = static_cast<Byte>(b);
  return t;
}();

// A character that SW's codes lack, in the CP866 output: its CP866 byte where CP866 has
// it, else its LaTeX form; empty where it has neither, for the stand-in "?".
dos::Bytes Cp866TextOf(char32_t cp) {
  if (int b = dos::UnicodeToCp866(cp); b >= 0 && cp != kReplacement) return {&kByteValues[b], 1};
  return dos::AsBytes(LatexFormOf(cp));
}

}  // namespace

// The look that decides the reading counts the lines up to the document's start on the way,
// and the letters of the text for its language. Once the count has enough, a start not yet
// found is taken for none: a preamble is never that long, a chapter may be. What is typed
// at a terminal is not looked over for its letters: the look would wait for the end of the
// typing.
Exporter::Look Exporter::LookAhead(Reading reading, bool find_document) {
  struct DocumentStart final : dos::LineWatch {
    bool wanted, count;
    long long lines = 0, found = 0;  // found: the number of the line, 0 before it is found
    LetterCount letters;
    DocumentStart(bool find, bool count_letters) : wanted(find), count(count_letters) {}
    bool Active() const override { return wanted || count; }
    bool Wants(dos::Bytes line) override {
      ++lines;
      if (found == 0 && line.starts_with(dos::AsBytes(kBeginDocument))) found = lines;
      if (count && !letters.Enough()) letters.Feed(line);
      return (wanted && found == 0) || (count && !letters.Enough());
    }
  } start(find_document, !in_.TypedAsUtf8().has_value());
  const bool utf8 = dos::ReadsAsUtf8(in_, reading, &start);
  const Language language = start.count ? Language{true, start.letters.AnyCyrillic(utf8),
                                                   start.letters.MostlyCyrillic(utf8)}
                                        : Language{};
  return {utf8, start.found, language};
}

void Scanner::ReadAsUtf8(InputLine& line) {
  Byte* p = line.Writable();
  const std::size_t len = line.Length();
  std::size_t in = 0, out = 0;
  foreign_count_ = 0, foreign_pos_ = 1, foreign_before_ = 0;
  while (in < len) {
    const Byte b = p[in];
    // ASCII is SW's ASCII, 0x7F too: SW's files carry ю as that byte, and a paper saved in
    // UTF-8 keeps it, as it keeps the forms "?`" and "!`".
    if (b < 0x80 && b != kForeignMark) {
      p[out++] = b;
      ++in;
      continue;
    }
    dos::Utf8Char c = dos::DecodeUtf8(p + in, len - in);
    if (c.size == 0) c = {kReplacement, 1};
    // A letter whose CP1251 code SW takes for a substitute letter (Ў has Ч's) is no such
    // letter: it is kept aside as one that SW's codes lack.
    const int sw = c.cp == kForeignMark ? -1 : dos::UnicodeToCp1251(c.cp);
    if (sw >= 0 && !dos::IsSubstituteCode(sw)) {
      p[out++] = static_cast<Byte>(sw);
    } else {
      p[out++] = kForeignMark;
      foreign_[foreign_count_++] = c.cp;
    }
    in += c.size;
  }
  line.Shorten(out);
}

// The marks before pos are counted on from the last position asked for: the scan asks in
// the order of the line, and a button's code, which moves on over its brace, ahead of it,
// keeps its marks in their order.
char32_t Scanner::ForeignAt(std::size_t pos) {
  if (pos < foreign_pos_) foreign_pos_ = 1, foreign_before_ = 0;
  for (; foreign_pos_ < pos; ++foreign_pos_)
    foreign_before_ += in_->At(foreign_pos_) == kForeignMark;
  return foreign_before_ < foreign_count_ ? foreign_[foreign_before_] : kReplacement;
}

void Scanner::AppendForeign(std::size_t pos) {
  const char32_t cp = ForeignAt(pos);
  if (cp == kReplacement) ++stand_ins_;
  if (settings_.form == Form::kUtf8) {
    Byte bytes[4];
    out_->Append(dos::Bytes(bytes, dos::EncodeUtf8(cp, bytes)));
    return;
  }
  if (const dos::Bytes text = Cp866TextOf(cp); !text.empty()) {
    out_->Append(text);
  } else {
    if (cp != kReplacement) ++stand_ins_;
    out_->Append('?');
  }
}

std::size_t Scanner::ForeignSize(char32_t cp, bool verbatim) const {
  Byte bytes[4];
  const std::size_t utf8 = dos::EncodeUtf8(cp, bytes);
  if (settings_.form == Form::kUtf8) return utf8;
  const std::size_t cp866 = std::max<std::size_t>(Cp866TextOf(cp).size(), 1);
  return verbatim ? std::max(cp866, utf8) : cp866;
}

}  // namespace cyrout
