// RecodeLine and its table of replacement texts, one for each of the 256 byte values:
// the letters under their SW codes, the signs as the same characters or ASCII stand-ins.
#include "recode_line.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>

#include "byte_flags.h"
#include "cp866.h"
#include "letters.h"

namespace cyrin {
namespace {

using dos::Byte;
using dos::Bytes;

// A replacement text: 1, 2 or 5 bytes.
// The bytes first and the whole in eight, so that a replacement is copied as one word.
struct alignas(8) Replacement {
  std::array<Byte, kLongestForm> bytes{};
  Byte size = 1;
  constexpr Bytes View() const { return {bytes.data(), size}; }
};
static_assert(sizeof(Replacement) == 8);

// The letters and their forms come from SW's letter convention (letters.h). Their fast
// form here: the CP866 letter ranges and how far each moves (modulo 256) to reach their
// CP1251 codes, proved against the convention below.
struct LetterRange {
  Byte first, last, shift;
};
constexpr LetterRange kLetterRanges[] = {
    {0x80, 0xAF, 0x40},  // А..Я а..п -> 0xC0..0xEF: one run in both, one test for a block
    {0xE0, 0xEF, 0x10},  // р..я -> 0xF0..0xFF
};

// The CP866 bytes of the four letters that travel under substitute codes.
constexpr std::array<Byte, std::size(dos::kSubstituteLetters)> kSubstituteBytes = [] {
  std::array<Byte, std::size(dos::kSubstituteLetters)> t{};
  for (std::size_t i = 0; i < t.size(); ++i)
    t[i] = dos::LetterOf(dos::kSubstituteLetters[i].cp).cp866;
  return t;
}();

// CP866's signs reach SW as the same character: under their CP1251 code where CP1251 has
// one that SW takes as text, else as an ASCII stand-in. The box-drawing signs 0xB0..0xDF,
// 16 to a row: lines become "-" "=" "|", corners and joints "+", shades and blocks "#",
// so that a drawn table stays readable.
constexpr std::string_view kBoxStandIns =
    // 0123456789ABCDEF
    "###|++++++|+++++"   // 0xB0 ░▒▓│┤╡╢╖╕╣║╗╝╜╛┐
    "++++-++++++++=++"   // 0xC0 └┴┬├─┼╞╟╚╔╩╦╠═╬╧
    "+++++++++++#####";  // 0xD0 ╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀
constexpr Byte kFirstBox = 0xB0, kLastBox = 0xDF;
static_assert(kBoxStandIns.size() == kLastBox - kFirstBox + 1);

// The signs after Ё and ё, each with what SW gets.
struct Sign {
  Byte cp866, sw;
};
constexpr Sign kSigns[] = {
    {0xF2, 0xAA},  // Є
    {0xF3, 0xBA},  // є
    {0xF4, 0xAF},  // Ї
    {0xF5, 'i'},   // ї: its CP1251 code 0xBF is the substitute code of ч
    {0xF6, 'U'},   // Ў: its CP1251 code 0xA1 is the substitute code of Ч
    {0xF7, 0xA2},  // ў
    {0xF8, 0xB0},  // °
    {0xF9, '*'},   // ∙, which CP1251 lacks
    {0xFA, 0xB7},  // ·
    {0xFB, 'v'},   // √, which CP1251 lacks
    {0xFC, 0xB9},  // №
    {0xFD, 0xA4},  // ¤
    {0xFE, '#'},   // ■, which CP1251 lacks
    {0xFF, 0xA0},  // no-break space
};

// Unicode of CP866 0xF0..0xFF and of CP1251 0x80..0xBF, for the proof below.
constexpr unsigned kCp866Signs[16] = {0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457,
                                      0x040E, 0x045E, 0x00B0, 0x2219, 0x00B7, 0x221A,
                                      0x2116, 0x00A4, 0x25A0, 0x00A0};
constexpr unsigned kCp1251High[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 0x88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 0x98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // 0xA0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // 0xA8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // 0xB8
};

// Each sign in order, and each one that SW gets under a CP1251 code is the same character
// there; a stand-in is ASCII, and only where CP1251 lacks the character or has it under a
// substitute code.
constexpr bool SignsAreTheirCharacters() {
  if (std::size(kSigns) != 14) return false;
  for (std::size_t i = 0; i < std::size(kSigns); ++i) {
    const Sign& s = kSigns[i];
    if (s.cp866 != 0xF2 + i) return false;
    const unsigned cp = kCp866Signs[s.cp866 - 0xF0];
    const unsigned* at = std::find(std::begin(kCp1251High), std::end(kCp1251High), cp);
    const unsigned code = at == std::end(kCp1251High) ? 0 : 0x80 + (at - kCp1251High);
    const bool substitute = code == 0xA1 || code == 0xA5 || code == 0xBF;
    if (s.sw >= 0x80 ? s.sw != code || substitute : s.sw < 0x21 || (code && !substitute))
      return false;
  }
  return true;
}
static_assert(SignsAreTheirCharacters());

constexpr Replacement Single(unsigned b) {
  return {{static_cast<Byte>(b)}, 1};
}

constexpr Replacement Form(std::string_view text) {
  Replacement r{{}, static_cast<Byte>(text.size())};
  for (std::size_t i = 0; i < text.size(); ++i) r.bytes[i] = static_cast<Byte>(text[i]);
  return r;
}

// Byte b is replaced by kRecoding[b]: itself, unless it is a letter (one of the four under
// its substitute form) or a sign.
constexpr std::array<Replacement, 256> kRecoding = [] {
  std::array<Replacement, 256> t{};
  for (unsigned b = 0; b < 256; ++b) t[b] = Single(b);
  for (const dos::Letter& l : dos::kLetters) t[l.cp866] = Single(l.cp1251);
  for (const dos::SubstituteLetter& s : dos::kSubstituteLetters)
    t[dos::LetterOf(s.cp).cp866] = Form(s.form);
  for (unsigned b = kFirstBox; b <= kLastBox; ++b) t[b] = Single(kBoxStandIns[b - kFirstBox]);
  for (const Sign& s : kSigns) t[s.cp866] = Single(s.sw);
  return t;
}();

// The table against the letter convention, letter by letter: each of the 66 its CP1251
// code, but the four under substitute codes, which are their forms and never that code.
constexpr bool FollowsLetterConvention() {
  int substitutes = 0;
  for (const dos::Letter& l : dos::kLetters) {
    const Replacement& r = kRecoding[l.cp866];
    if (const std::optional<dos::SubstituteLetter> s = dos::SubstituteForCp866(l.cp866)) {
      ++substitutes;
      if (r.size != s->form.size() || (r.size == 1 && r.bytes[0] == l.cp1251)) return false;
      for (std::size_t i = 0; i < r.size; ++i)
        if (r.bytes[i] != static_cast<Byte>(s->form[i])) return false;
    } else if (r.size != 1 || r.bytes[0] != l.cp1251) {
      return false;
    }
  }
  return substitutes == 4;
}
static_assert(FollowsLetterConvention());

// Every byte 0x80..0xFF changes (a letter or a sign) and every byte below passes; every
// replacement has 1, 2 or 5 bytes; no sign becomes a letter's code or a substitute code.
constexpr bool OnlyTheHighHalfChanges() {
  for (unsigned b = 0; b < 256; ++b) {
    const Replacement& r = kRecoding[b];
    if (r.size != 1 && r.size != 2 && r.size != 5) return false;
    if ((r.size != 1 || r.bytes[0] != b) != (b >= 0x80)) return false;
    const bool sign = (b >= kFirstBox && b <= kLastBox) || b >= 0xF2;
    const Byte c = r.bytes[0];
    if (sign && (r.size != 1 || c >= 0xC0 || c == 0xA8 || c == 0xB8 || c == 0xA1 || c == 0xA5 ||
                 c == 0xBF || c == 0x7F))
      return false;
  }
  return true;
}
static_assert(OnlyTheHighHalfChanges());

// The four forms byte for byte, as the export filter reads them back.
constexpr bool Is(const Replacement& r, std::initializer_list<Byte> bytes) {
  return Bytes(bytes.begin(), bytes.size()) == r.View();
}
static_assert(Is(kRecoding[0x97], {0x21, 0x60}) &&
              Is(kRecoding[0x9E], {0x5C, 0x79, 0x65, 0x6E, 0x20}) &&
              Is(kRecoding[0xE7], {0x3F, 0x60}) && Is(kRecoding[0xEE], {0x7F}));

// The walk, a piece of the line at a time, in two passes. The first takes every byte by
// the letter ranges alone and notes the exceptions (the substitute letters, Ё, ё and the
// signs), in a loop without branches that the compiler does many bytes at a time in
// vector registers. The second copies the runs between exceptions from the first and puts
// each exception's replacement after its run, up to the cut. The table stays the rule: the
// ranges give what it gives for every other byte (checked below).
// The range tests and masks of byte_flags.h: a handful of vector instructions for a block.
constexpr bool InRange(Byte b, const LetterRange& r) {
  return dos::InByteRange(b, r.first, r.last);
}
constexpr Byte Shifted(Byte b) {
  Byte shift = 0;
  for (const LetterRange& r : kLetterRanges) shift += dos::Masked(InRange(b, r), r.shift);
  return static_cast<Byte>(b + shift);
}

// 1 or 0: ORs of compares are what vector registers do. (Spelt as equalities with each
// letter, the compiler makes a bit test of 64-bit words of them, which it cannot do in
// vector registers.) Every byte of the high half outside the two letter runs, Ё, ё and
// the signs, is an exception: the range tests are those of Shifted, done once for both.
constexpr Byte IsException(Byte b) {
  Byte hit = 0;
  for (Byte s : kSubstituteBytes) hit |= b == s;
  bool letter = false;
  for (const LetterRange& r : kLetterRanges) letter |= InRange(b, r);
  return hit | (b >= 0x80 && !letter);
}

constexpr bool ShiftIsTheTable() {
  for (unsigned b = 0; b < 256; ++b) {
    Byte c = static_cast<Byte>(b);
    if (!IsException(c) && !Is(kRecoding[c], {Shifted(c)})) return false;
  }
  return true;
}
static_assert(ShiftIsTheTable());

constexpr std::size_t kBlock = 32;     // one register of the wide walk, two of the other
constexpr std::size_t kShortLine = 8;  // shorter lines go byte by byte, straight into a buffer

// The walk is compiled twice where the processor may have wider vector registers than the
// build assumes (x86-64 with AVX2), the same code for both, and the one to run is chosen
// by what the processor has.
#if defined(__GNUC__) && defined(__x86_64__) && !defined(_WIN32)
#define CYRIN_WIDE_WALK 1
#define CYRIN_WALK_INLINE [[gnu::always_inline]] inline
#else
#define CYRIN_WIDE_WALK 0
#define CYRIN_WALK_INLINE inline
#endif

bool wide_walk = true;  // as UseWideVectors sets it

CYRIN_WALK_INLINE std::size_t Walk(const Byte* p, std::size_t n, Byte* out) {
  static_assert(kBlock + sizeof(Replacement) <= kRecodeSlack);
  Byte* o = out;
  if (n < kShortLine) {  // a block would cost more than the bytes
    for (std::size_t i = 0; i < n; ++i) {
      const Replacement& r = kRecoding[p[i]];
      std::memcpy(o, &r, sizeof r);  // the bytes past the replacement are scratch
      o += r.size;
    }
    return static_cast<std::size_t>(o - out);
  }
  for (std::size_t i = 0; i < n;) {
    Byte shifted[kBlock], exception[kBlock];
    for (std::size_t k = 0; k < kBlock; ++k) {
      shifted[k] = Shifted(p[i + k]);
      exception[k] = IsException(p[i + k]);
    }
    // The run before the first exception or the end of the line, and that exception's
    // replacement, taken without a branch: where the run ends otherwise, the replacement
    // goes into the scratch past the result and is written over.
    const std::size_t run = std::min(dos::FirstSetOf(exception), n - i);
    const bool form = run < kBlock && run < n - i;
    const Replacement& r = kRecoding[p[i + run]];
    std::memcpy(o, shifted, kBlock);
    std::memcpy(o + run, &r, sizeof r);
    o += run + (form ? r.size : 0);
    i += run + form;
  }
  return static_cast<std::size_t>(o - out);
}

#if CYRIN_WIDE_WALK
[[gnu::target("avx2")]] std::size_t WideWalk(const Byte* p, std::size_t n, Byte* out) {
  return Walk(p, n, out);
}
#endif

}  // namespace

void UseWideVectors(bool on) {
  wide_walk = on;
}

std::size_t RecodeLine(const Byte* p, std::size_t n, Byte* out) {
#if CYRIN_WIDE_WALK
  static const bool has_avx2 = __builtin_cpu_supports("avx2");
  if (has_avx2 && wide_walk) return WideWalk(p, n, out);
#endif
  return Walk(p, n, out);
}

Bytes SwForm(Byte b) {
  return kRecoding[b].View();
}

// A line from elsewhere has no bytes to spare after it: it goes through the same walk a
// piece at a time, copied into a store that has them, and is cut at the line's store.
void RecodeLine(const Byte* p, std::size_t n, Line& OutLine) {
  constexpr std::size_t kPiece = 4096;
  Byte in[kPiece + kRecodeSlack], out[kLongestForm * kPiece + kRecodeSlack];
  OutLine.Clear();
  for (std::size_t at = 0; at < n && OutLine.Room(); at += kPiece) {
    const std::size_t m = std::min(kPiece, n - at);
    std::memcpy(in, p + at, m);
    std::memset(in + m, 0, kRecodeSlack);  // read, never used
    OutLine.Append(Bytes(out, RecodeLine(in, m, out)));
  }
}

}  // namespace cyrin
