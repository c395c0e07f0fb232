// File names between their readings: UTF-8 inside, UTF-16 for the system, SW's CP1251
// bytes; every UTF-16 name the system can give back, and every byte of SW's.
#include "file_names.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "test_bytes.h"
#include "utf8.h"

namespace {

using testing_util::SameBytes;

std::string Units(std::u16string_view s) {
  std::string out;
  char buf[8];
  for (char16_t u : s) {
    std::snprintf(buf, sizeof buf, "%04X ", static_cast<unsigned>(u));
    out += buf;
  }
  return out;
}

struct NameCase {
  const char* what;
  std::string held;  // the name as the programs may hold it
  std::u16string system;
  bool as_held;  // the system's name is held so (not so for SW's bytes, held as UTF-8)
};

// Names as they come: typed at a Windows console, listed from a folder, written by SW.
const NameCase kNames[] = {
    {"ASCII", "paper.tex", u"paper.tex", true},
    {"accented Latin", "C:\\Users\\Jos\xC3\xA9\\Documents", u"C:\\Users\\José\\Documents", true},
    {"Cyrillic", "\xD0\x93\xD0\xBB\xD0\xB0\xD0\xB2\xD0\xB0_1.tex", u"Глава_1.tex", true},
    {"beyond UTF-16's single units", "\xF0\x9F\x93\x84.tex", u"\U0001F4C4.tex", true},
    {"a lone high surrogate", "\xED\xA0\x80.tex", u"\xD800.tex", true},
    {"a lone low surrogate", "\xED\xBF\xBF", u"\xDFFF", true},
    {"SW's CP1251 bytes", "\xC3\xEB\xE0\xE2\xE0_1.tex", u"Глава_1.tex", false},
    {"SW's bytes after UTF-8 in one path", "\xD0\x94\\\xC3\xEB\xE0\xE2\xE0", u"Д\\Глава", false},
    {"SW's small tilde", "a\x98.tex", u"a\u02DC.tex", false},
    {"a lead byte cut short", "a\xD0", u"aР", false},
};

TEST(FileNames, EachReadingOfANameGivesTheSystemsName) {
  for (const NameCase& c : kNames)
    EXPECT_EQ(dos::Utf16Name(c.held), c.system)
        << c.what << ": " << Units(dos::Utf16Name(c.held)) << "want " << Units(c.system);
}

TEST(FileNames, WhatTheSystemGivesIsHeldInUtf8) {
  for (const NameCase& c : kNames) {
    std::string held = dos::Utf8Name(c.system);
    if (c.as_held) {
      EXPECT_TRUE(SameBytes(held, c.held)) << c.what;
    }
    EXPECT_EQ(dos::Utf16Name(held), c.system) << c.what;
  }
}

// Every name the system can spell comes back as it was: each unit alone (the lone
// surrogates too), each pair, and a high surrogate before something else.
TEST(FileNames, EveryUtf16NameRoundTrips) {
  for (char32_t u = 0; u <= 0xFFFF; ++u) {
    std::u16string name = {u'a', static_cast<char16_t>(u), u'b'};
    ASSERT_EQ(dos::Utf16Name(dos::Utf8Name(name)), name) << Units(name);
  }
  for (char32_t hi = 0xD800; hi <= 0xDBFF; ++hi) {
    for (char32_t lo = 0xDC00; lo <= 0xDFFF; ++lo) {
      std::u16string pair = {static_cast<char16_t>(hi), static_cast<char16_t>(lo)};
      std::string held = dos::Utf8Name(pair);
      // A pair is one character of well-formed UTF-8, not two surrogates' codes.
      ASSERT_EQ(held.size(), 4u) << Units(pair);
      ASSERT_EQ(dos::Utf16Name(held), pair) << Units(pair);
    }
  }
  std::u16string high_then_letter = {0xDBFF, u'x', 0xDC00};
  EXPECT_EQ(dos::Utf16Name(dos::Utf8Name(high_then_letter)), high_then_letter);
}

// Valid UTF-16 gives well-formed UTF-8: the same bytes a UTF-8 document names it by.
TEST(FileNames, ValidUtf16IsHeldAsWellFormedUtf8) {
  for (char32_t u = 0x80; u <= 0xFFFF; ++u) {
    if (u >= 0xD800 && u <= 0xDFFF) continue;
    std::string held = dos::Utf8Name(std::u16string(1, static_cast<char16_t>(u)));
    dos::Utf8Check check;
    check.Feed(reinterpret_cast<const dos::Byte*>(held.data()), held.size());
    ASSERT_TRUE(check.IsUtf8()) << std::hex << static_cast<unsigned>(u);
  }
}

// Every byte of SW's goes to UTF-8 and back; a character that CP1251 lacks, or bytes that
// are no UTF-8, have no SW spelling.
TEST(FileNames, SwBytesAndTheHeldReading) {
  for (int b = 1; b < 256; ++b) {
    std::string sw = {'x', static_cast<char>(b)};
    std::string held = dos::Cp1251NameToUtf8(sw);
    ASSERT_EQ(dos::Utf8NameToCp1251(held), sw) << "byte " << b;
    // Opened straight from SW's bytes or from the held reading, the name is the same.
    if (b >= 0x80) {
      ASSERT_EQ(dos::Utf16Name(sw), dos::Utf16Name(held)) << "byte " << b;
    }
  }
  EXPECT_TRUE(SameBytes(dos::Cp1251NameToUtf8("\xC3\xEB\xE0\xE2\xE0_1.tex"),
                        "\xD0\x93\xD0\xBB\xD0\xB0\xD0\xB2\xD0\xB0_1.tex"));
  struct {
    const char* what;
    std::string held;
  } const kNoSpelling[] = {
      {"é", "Jos\xC3\xA9"},
      {"a character outside UTF-16's single units", "\xF0\x9F\x93\x84"},
      {"a byte that is no UTF-8", "\xC3\xEB"},
      {"a lone surrogate", "\xED\xA0\x80"},
  };
  for (const auto& c : kNoSpelling)
    EXPECT_EQ(dos::Utf8NameToCp1251(c.held), std::nullopt) << c.what;
}

}  // namespace
