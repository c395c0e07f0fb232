// UTF-8 encoding, decoding and the whole-text check, against every code point and the
// malformed forms that the check must refuse; the code page tables against the C library's
// converter where it has them.
#include "utf8.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

#include "code_pages.h"

namespace {

using dos::Byte;

std::vector<Byte> B(std::initializer_list<int> bytes) {
  std::vector<Byte> v;
  for (int b : bytes) v.push_back(static_cast<Byte>(b));
  return v;
}

TEST(Utf8, EveryCodePointRoundTrips) {
  for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    Byte buf[4];
    std::size_t n = dos::EncodeUtf8(cp, buf);
    dos::Utf8Char c = dos::DecodeUtf8(buf, n);
    ASSERT_EQ(c.size, n) << std::hex << static_cast<unsigned>(cp);
    ASSERT_EQ(static_cast<unsigned>(c.cp), static_cast<unsigned>(cp));
    ASSERT_EQ(dos::DecodeUtf8(buf, n - 1).size, 0u)
        << "cut short: " << std::hex << static_cast<unsigned>(cp);
  }
}

TEST(Utf8, MalformedSequencesAreRefused) {
  const std::vector<Byte> cases[] = {
      B({0x80}),                    // a continuation byte alone
      B({0xC0, 0x80}),              // overlong NUL
      B({0xC1, 0xBF}),              // overlong
      B({0xE0, 0x80, 0x80}),        // overlong three-byte form
      B({0xED, 0xA0, 0x80}),        // a surrogate
      B({0xF0, 0x80, 0x80, 0x80}),  // overlong four-byte form
      B({0xF4, 0x90, 0x80, 0x80}),  // past U+10FFFF
      B({0xF5, 0x80, 0x80, 0x80}),  // no such lead byte
      B({0xD0, 0x41}),              // continuation missing
      B({0xE2, 0x80, 0x41}),
  };
  for (const auto& c : cases) EXPECT_EQ(dos::DecodeUtf8(c.data(), c.size()).size, 0u);
}

struct CheckCase {
  const char* name;
  std::string text;
  bool utf8;
};

// A text is taken for UTF-8 only when it is well-formed and holds a character outside ASCII;
// fed whole and split at every position, the verdict is the same.
TEST(Utf8, CheckDecidesOnTheWholeText) {
  const CheckCase cases[] = {
      {"empty", "", false},
      {"ascii only", "\\documentclass{article}\r\n", false},
      {"russian", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", true},
      {"a BOM and ASCII",
       "\xEF\xBB\xBF"
       "abc",
       true},
      {"CP1251 that holds one valid pair", "\xC2\xA0 and then \xEF\xF0\xE8", false},
      {"CP1251 text whose only high bytes form a pair",
       "a\xD0\x9F"
       "b",
       true},
      {"broken in the middle",
       "\xD0\x9F\xD1\x80" + std::string(5000, 'x') + "\xD0" + std::string(10, 'y'), false},
      {"cut at the end", "abc\xE2\x80", false},
      {"four-byte character", "x\xF0\x9F\x98\x80y", true},
  };
  for (const CheckCase& c : cases) {
    const Byte* p = reinterpret_cast<const Byte*>(c.text.data());
    dos::Utf8Check whole;
    whole.Feed(p, c.text.size());
    EXPECT_EQ(whole.IsUtf8(), c.utf8) << c.name;
    for (std::size_t cut = 0; cut <= c.text.size(); ++cut) {
      dos::Utf8Check split;
      split.Feed(p, cut);
      split.Feed(p + cut, c.text.size() - cut);
      ASSERT_EQ(split.IsUtf8(), c.utf8) << c.name << ", split at " << cut;
    }
  }
}

// Byte by byte, as the smallest batches a pipe can give.
TEST(Utf8, CheckTakesOneByteBatches) {
  const std::string text = "\xD0\x9F\xF0\x9F\x98\x80\xE2\x84\x96";
  dos::Utf8Check check;
  for (char c : text) {
    Byte b = static_cast<Byte>(c);
    check.Feed(&b, 1);
  }
  EXPECT_TRUE(check.IsUtf8());
}

// The tables against the C library's own, byte by byte (0x98 of CP1251, which it leaves
// empty, is SW's small tilde here).
TEST(CodePages, MatchTheSystemConverter) {
  for (const char* page : {"CP866", "CP1251"}) {
    iconv_t cd = iconv_open("UTF-32LE", page);
    if (cd == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "no " << page << " converter";
    for (unsigned b = 0x80; b < 0x100; ++b) {
      if (std::string(page) == "CP1251" && b == 0x98) continue;
      char in = static_cast<char>(b);
      char32_t out = 0;
      char* ip = &in;
      char* op = reinterpret_cast<char*>(&out);
      std::size_t il = 1, ol = 4;
      ASSERT_NE(iconv(cd, &ip, &il, &op, &ol), static_cast<std::size_t>(-1)) << page << b;
      char32_t ours = std::string(page) == "CP866" ? dos::Cp866ToUnicode(static_cast<Byte>(b))
                                                   : dos::Cp1251ToUnicode(static_cast<Byte>(b));
      EXPECT_EQ(static_cast<unsigned>(ours), static_cast<unsigned>(out))
          << page << " byte 0x" << std::hex << b;
    }
    iconv_close(cd);
  }
}

TEST(CodePages, ReverseLookUpFindsEveryByte) {
  for (unsigned b = 0; b < 256; ++b) {
    EXPECT_EQ(dos::UnicodeToCp866(dos::Cp866ToUnicode(static_cast<Byte>(b))), static_cast<int>(b));
    EXPECT_EQ(dos::UnicodeToCp1251(dos::Cp1251ToUnicode(static_cast<Byte>(b))),
              static_cast<int>(b));
  }
  EXPECT_EQ(dos::UnicodeToCp866(0x00E9), -1);   // é has no CP866 byte
  EXPECT_EQ(dos::UnicodeToCp1251(0x2500), -1);  // nor ─ a CP1251 one
}

}  // namespace
