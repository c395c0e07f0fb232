// The output name: the table of the derivation, names with directory parts, and names
// without any '.'.
#include "out_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
  std::string param1;
  std::size_t cut_pos, dot_pos;
  std::string out_name;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << '"' << c.param1 << '"';
}

class OutName : public testing::TestWithParam<Case> {};

TEST_P(OutName, Derived) {
  const Case& c = GetParam();
  cyrin::OutNameParts got = cyrin::DeriveOutName(c.param1);
  EXPECT_EQ(got.OutName, c.out_name);
  EXPECT_EQ(got.CutPos, c.cut_pos);
  EXPECT_EQ(got.DotPos, c.dot_pos);
}

// Names without a directory part: at most six characters before the first '.', "sw", the
// rest from that '.' on. A backslash is an ordinary character of a name here.
INSTANTIATE_TEST_SUITE_P(
    Plain, OutName,
    testing::Values(Case{"abc.txt", 4, 4, "abcsw.txt"}, Case{"paper.tex", 6, 6, "papersw.tex"},
                    Case{"abcdef.tex", 7, 7, "abcdefsw.tex"},
                    Case{"abcdefgh.tex", 7, 9, "abcdefsw.tex"},
                    Case{"PAPER.TEX", 6, 6, "PAPERsw.TEX"}, Case{"a.b.c", 2, 2, "asw.b.c"},
                    Case{".txt", 1, 1, "sw.txt"}, Case{"c:\\doc\\a.txt", 7, 9, "c:\\docsw.txt"},
                    Case{"abcdefsw.txt", 7, 9, "abcdefsw.txt"},
                    Case{"abcdefg.h.i", 7, 8, "abcdefsw.h.i"}));

// The directory part stays as it is, and only what follows the last '/' counts.
INSTANTIATE_TEST_SUITE_P(
    Directories, OutName,
    testing::Values(Case{"/home/user/docs/letter.txt", 23, 23, "/home/user/docs/lettersw.txt"},
                    Case{"docs/abcdefgh.tex", 12, 14, "docs/abcdefsw.tex"},
                    Case{"v1.2/readme", 12, 12, "v1.2/readmesw"},
                    Case{"../a.b/c.d", 9, 9, "../a.b/csw.d"}, Case{"./x.txt", 4, 4, "./xsw.txt"},
                    Case{"dir/.txt", 5, 5, "dir/sw.txt"}, Case{"dir/", 5, 5, "dir/sw"},
                    Case{"/", 2, 2, "/sw"}, Case{"a//b.c", 5, 5, "a//bsw.c"}));

// No '.' in the file-name part: at most six characters, then "sw"; an empty parameter 1
// (the standard input) gives "sw".
INSTANTIATE_TEST_SUITE_P(NoDot, OutName,
                         testing::Values(Case{"", 1, 1, "sw"}, Case{"a", 2, 2, "asw"},
                                         Case{"README", 7, 7, "READMEsw"},
                                         Case{"abcdefgh", 7, 9, "abcdefsw"},
                                         Case{"notes/letter", 13, 13, "notes/lettersw"},
                                         Case{"notes/abcdefghij", 13, 17, "notes/abcdefsw"}));

// A well-formed UTF-8 file-name part counts letters, of two, three or four bytes: "sw" never
// splits one. The positions stay in bytes.
INSTANTIATE_TEST_SUITE_P(Utf8, OutName,
                         testing::Values(Case{"aбвгд.txt", 10, 10, "aбвгдsw.txt"},
                                         Case{"абвгдежз.txt", 13, 17, "абвгдеsw.txt"},
                                         Case{"статья.tex", 13, 13, "статьяsw.tex"},
                                         Case{"письмо1.txt", 13, 14, "письмоsw.txt"},
                                         Case{"€€€€€€€.txt", 19, 22, "€€€€€€sw.txt"},
                                         Case{"😀😀😀😀😀😀😀", 25, 29, "😀😀😀😀😀😀sw"},
                                         Case{"статьи/черновик.tex", 26, 30, "статьи/черновsw.tex"},
                                         // Only the file-name part must be UTF-8.
                                         Case{"\xFF/абвгдежз", 15, 19, "\xFF/абвгдеsw"}));

// Anything else counts bytes, as before: CP1251 and CP866 names, overlong forms, surrogates,
// code points past U+10FFFF, a sequence cut short.
INSTANTIATE_TEST_SUITE_P(
    NotUtf8, OutName,
    testing::Values(Case{"\xEF\xE8\xF1\xFC\xEC\xEE\xE2.txt", 7, 8,
                         "\xEF\xE8\xF1\xFC\xEC\xEEsw.txt"},
                    Case{"\xAF\xA8\xE1\xEC\xAC\xAE.txt", 7, 7, "\xAF\xA8\xE1\xEC\xAC\xAEsw.txt"},
                    Case{"\xC0\xAF"
                         "abcdefg.txt",
                         7, 10,
                         "\xC0\xAF"
                         "abcdsw.txt"},
                    Case{"\xED\xA0\x80"
                         "abc.x",
                         7, 7,
                         "\xED\xA0\x80"
                         "abcsw.x"},
                    Case{"\xF4\x90\x80\x80"
                         "ab.c",
                         7, 7,
                         "\xF4\x90\x80\x80"
                         "absw.c"},
                    Case{"абвгдежз\xD0", 7, 18, "абвsw"}, Case{"аб\xD0.txt", 6, 6, "аб\xD0sw.txt"},
                    Case{"dir/\xE9t\xE9.tex", 8, 8, "dir/\xE9t\xE9sw.tex"}));

TEST(OutName, WindowsNamesEndTheirDirectoryAtBackslashAndColon) {
  struct Win {
    const char* param1;
    const char* out_name;
  };
  for (Win w : {Win{"C:\\docs\\letter.txt", "C:\\docs\\lettersw.txt"}, Win{"c:a.txt", "c:asw.txt"},
                Win{"d:\\v1.2\\readme", "d:\\v1.2\\readmesw"}, Win{"x/y\\z.t", "x/y\\zsw.t"}}) {
    EXPECT_EQ(cyrin::DeriveOutName(w.param1, "/\\:").OutName, w.out_name) << w.param1;
  }
}

TEST(OutName, LongNamesAreUsedWhole) {
  // A name is never cut: not at 100 characters, not at 79.
  std::string dir(150, 'd');
  std::string tail(150, 't');
  cyrin::OutNameParts got = cyrin::DeriveOutName(dir + "/ab." + tail);
  EXPECT_EQ(got.OutName, dir + "/absw." + tail);
  EXPECT_EQ(got.CutPos, 154u);
  EXPECT_EQ(got.DotPos, 154u);
}

}  // namespace
