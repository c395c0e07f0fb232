// What each Unicode character becomes for SW, over every code point, and the walk over
// UTF-8 pieces: sequences cut between pieces, bytes that begin none.
#include "recode_utf8.h"

#include <gtest/gtest.h>

#include <string>

#include "code_pages.h"
#include "recode_line.h"
#include "test_bytes.h"
#include "utf8.h"

namespace {

using testing_util::SameBytes;
using testing_util::Str;

// Every code point gets a form; a form in SW's code page is that very character there and
// never a substitute code; a form of several bytes is one of the four substitute letters'; an
// ASCII form of a character outside ASCII is a CP866 sign's stand-in or the counted "?", as
// is DEL's, whose code SW takes for ю.
TEST(SwCharOf, EveryCodePoint) {
  int kept = 0, stand_ins = 0;
  for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    const cyrin::SwChar c = cyrin::SwCharOf(cp);
    const std::string form = Str(c.form);
    ASSERT_GE(form.size(), 1u) << std::hex << static_cast<unsigned>(cp);
    if (c.stand_in) {
      ++stand_ins;
      ASSERT_EQ(form, "?") << std::hex << static_cast<unsigned>(cp);
      if (cp == 0x7F) continue;
      ASSERT_GE(cp, 0x80u);
      ASSERT_LT(dos::UnicodeToCp866(cp), 0) << std::hex << static_cast<unsigned>(cp);
      continue;
    }
    if (cp >= 0x80) ++kept;
    const auto b = static_cast<unsigned char>(form[0]);
    if (cp >= 0x80 && (form.size() > 1 || b == 0x7F)) {
      ASSERT_TRUE(cp == U'Ч' || cp == U'Ю' || cp == U'ч' || cp == U'ю')
          << std::hex << static_cast<unsigned>(cp);
    } else if (b >= 0x80) {
      ASSERT_EQ(dos::Cp1251ToUnicode(b), cp) << std::hex << static_cast<unsigned>(cp);
      ASSERT_TRUE(b != 0xA1 && b != 0xA5 && b != 0xBF) << std::hex << static_cast<unsigned>(cp);
    } else if (cp >= 0x80) {
      ASSERT_GE(dos::UnicodeToCp866(cp), 0xB0)
          << std::hex << static_cast<unsigned>(cp) << ": a sign of CP866";
    } else {
      ASSERT_EQ(b, static_cast<unsigned>(cp));
    }
  }
  // CP866's 128 and the CP1251 characters that CP866 lacks, all but Ґ (0xA5, Ю's code).
  int cp1251_only = 0;
  for (unsigned b = 0x80; b < 0x100; ++b)
    cp1251_only += dos::UnicodeToCp866(dos::Cp1251ToUnicode(static_cast<dos::Byte>(b))) < 0;
  EXPECT_EQ(kept, 128 + cp1251_only - 1);
  EXPECT_EQ(stand_ins, 0x10FFFF + 1 - 2048 - 127 - kept);
}

// The same text cut into pieces at every place gives the same bytes and the same count as
// whole: a sequence cut between two pieces is finished by the second.
TEST(Utf8Recoder, CutAnywhere) {
  const std::string text =
      "\xD0\xAE\xD1\x8F \xE2\x80\x94 \xF0\x9F\x98\x80 \xC3\xA9\x80z\xE2\x95\x94";
  const std::string want = "\\yen \xFF \x97 ? ??z+";  // Юя — 😀 é, a stray byte, z╔
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    cyrin::Utf8Recoder r;
    dos::Byte out[5 * (64 + cyrin::Utf8Recoder::kMostHeld)];
    const auto* p = reinterpret_cast<const dos::Byte*>(text.data());
    std::size_t k = cut ? r.Recode(p, cut, true, out) : 0;
    k += r.Recode(p + cut, text.size() - cut, false, out + k);
    EXPECT_TRUE(SameBytes(std::string(reinterpret_cast<char*>(out), k), want))
        << "cut after byte " << cut;
    EXPECT_EQ(r.stand_ins(), 3) << "cut after byte " << cut;
  }
}

}  // namespace
