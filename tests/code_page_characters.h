// Every character of the upper halves of CP1251 (as SW reads it: 0x98 is its small tilde),
// CP1250 (the Central European alphabets) and CP866, and what each becomes where a UTF-8
// input holds it: in cyrout's CP866 output, and what cyrin hands SW. cyrout's UTF-8 output
// is the character itself, every one. A "?" is a counted stand-in.
#pragma once

#include <cstddef>

namespace testing_util {

struct PageCharacter {
  char32_t cp;
  const char* cp866;  // cyrout's CP866 output
  const char* sw;     // cyrin's output
};

// By code point, each once; the comment names the pages that have the character, and where.
inline constexpr PageCharacter kPageCharacters[] = {
    {0x00A0, "\xFF", "\xA0"},                                   // CP1251 A0, CP1250 A0, CP866 FF
    {0x00A4, "\xFD", "\xA4"},                                   // ¤ CP1251 A4, CP1250 A4, CP866 FD
    {0x00A6, "\\textbrokenbar{}", "\xA6"},                      // ¦ CP1251 A6, CP1250 A6
    {0x00A7, "\\S{}", "\xA7"},                                  // § CP1251 A7, CP1250 A7
    {0x00A8, "\\\"{}", "?"},                                    // ¨ CP1250 A8
    {0x00A9, "\\textcopyright{}", "\xA9"},                      // © CP1251 A9, CP1250 A9
    {0x00AB, "\\guillemotleft{}", "\xAB"},                      // « CP1251 AB, CP1250 AB
    {0x00AC, "\\textlnot{}", "\xAC"},                           // ¬ CP1251 AC, CP1250 AC
    {0x00AD, "\\-", "\xAD"},                                    // CP1251 AD, CP1250 AD
    {0x00AE, "\\textregistered{}", "\xAE"},                     // ® CP1251 AE, CP1250 AE
    {0x00B0, "\xF8", "\xB0"},                                   // ° CP1251 B0, CP1250 B0, CP866 F8
    {0x00B1, "\\textpm{}", "\xB1"},                             // ± CP1251 B1, CP1250 B1
    {0x00B4, "\\'{}", "?"},                                     // ´ CP1250 B4
    {0x00B5, "\\textmu{}", "\xB5"},                             // µ CP1251 B5, CP1250 B5
    {0x00B6, "\\textparagraph{}", "\xB6"},                      // ¶ CP1251 B6, CP1250 B6
    {0x00B7, "\xFA", "\xB7"},                                   // · CP1251 B7, CP1250 B7, CP866 FA
    {0x00B8, "\\c{}", "?"},                                     // ¸ CP1250 B8
    {0x00BB, "\\guillemotright{}", "\xBB"},                     // » CP1251 BB, CP1250 BB
    {0x00C1, "\\'A", "?"},                                      // Á CP1250 C1
    {0x00C2, "\\^A", "?"},                                      // Â CP1250 C2
    {0x00C4, "\\\"A", "?"},                                     // Ä CP1250 C4
    {0x00C7, "\\c{C}", "?"},                                    // Ç CP1250 C7
    {0x00C9, "\\'E", "?"},                                      // É CP1250 C9
    {0x00CB, "\\\"E", "?"},                                     // Ë CP1250 CB
    {0x00CD, "\\'I", "?"},                                      // Í CP1250 CD
    {0x00CE, "\\^I", "?"},                                      // Î CP1250 CE
    {0x00D3, "\\'O", "?"},                                      // Ó CP1250 D3
    {0x00D4, "\\^O", "?"},                                      // Ô CP1250 D4
    {0x00D6, "\\\"O", "?"},                                     // Ö CP1250 D6
    {0x00D7, "\\texttimes{}", "?"},                             // × CP1250 D7
    {0x00DA, "\\'U", "?"},                                      // Ú CP1250 DA
    {0x00DC, "\\\"U", "?"},                                     // Ü CP1250 DC
    {0x00DD, "\\'Y", "?"},                                      // Ý CP1250 DD
    {0x00DF, "\\ss{}", "?"},                                    // ß CP1250 DF
    {0x00E1, "\\'a", "?"},                                      // á CP1250 E1
    {0x00E2, "\\^a", "?"},                                      // â CP1250 E2
    {0x00E4, "\\\"a", "?"},                                     // ä CP1250 E4
    {0x00E7, "\\c{c}", "?"},                                    // ç CP1250 E7
    {0x00E9, "\\'e", "?"},                                      // é CP1250 E9
    {0x00EB, "\\\"e", "?"},                                     // ë CP1250 EB
    {0x00ED, "\\'\\i{}", "?"},                                  // í CP1250 ED
    {0x00EE, "\\^\\i{}", "?"},                                  // î CP1250 EE
    {0x00F3, "\\'o", "?"},                                      // ó CP1250 F3
    {0x00F4, "\\^o", "?"},                                      // ô CP1250 F4
    {0x00F6, "\\\"o", "?"},                                     // ö CP1250 F6
    {0x00F7, "\\textdiv{}", "?"},                               // ÷ CP1250 F7
    {0x00FA, "\\'u", "?"},                                      // ú CP1250 FA
    {0x00FC, "\\\"u", "?"},                                     // ü CP1250 FC
    {0x00FD, "\\'y", "?"},                                      // ý CP1250 FD
    {0x0102, "\\u{A}", "?"},                                    // Ă CP1250 C3
    {0x0103, "\\u{a}", "?"},                                    // ă CP1250 E3
    {0x0104, "\\k{A}", "?"},                                    // Ą CP1250 A5
    {0x0105, "\\k{a}", "?"},                                    // ą CP1250 B9
    {0x0106, "\\'C", "?"},                                      // Ć CP1250 C6
    {0x0107, "\\'c", "?"},                                      // ć CP1250 E6
    {0x010C, "\\v{C}", "?"},                                    // Č CP1250 C8
    {0x010D, "\\v{c}", "?"},                                    // č CP1250 E8
    {0x010E, "\\v{D}", "?"},                                    // Ď CP1250 CF
    {0x010F, "\\v{d}", "?"},                                    // ď CP1250 EF
    {0x0110, "\\UseTextSymbol{T1}{\\DJ}", "?"},                 // Đ CP1250 D0
    {0x0111, "\\UseTextSymbol{T1}{\\dj}", "?"},                 // đ CP1250 F0
    {0x0118, "\\k{E}", "?"},                                    // Ę CP1250 CA
    {0x0119, "\\k{e}", "?"},                                    // ę CP1250 EA
    {0x011A, "\\v{E}", "?"},                                    // Ě CP1250 CC
    {0x011B, "\\v{e}", "?"},                                    // ě CP1250 EC
    {0x0139, "\\'L", "?"},                                      // Ĺ CP1250 C5
    {0x013A, "\\'l", "?"},                                      // ĺ CP1250 E5
    {0x013D, "\\v{L}", "?"},                                    // Ľ CP1250 BC
    {0x013E, "\\v{l}", "?"},                                    // ľ CP1250 BE
    {0x0141, "\\L{}", "?"},                                     // Ł CP1250 A3
    {0x0142, "\\l{}", "?"},                                     // ł CP1250 B3
    {0x0143, "\\'N", "?"},                                      // Ń CP1250 D1
    {0x0144, "\\'n", "?"},                                      // ń CP1250 F1
    {0x0147, "\\v{N}", "?"},                                    // Ň CP1250 D2
    {0x0148, "\\v{n}", "?"},                                    // ň CP1250 F2
    {0x0150, "\\H{O}", "?"},                                    // Ő CP1250 D5
    {0x0151, "\\H{o}", "?"},                                    // ő CP1250 F5
    {0x0154, "\\'R", "?"},                                      // Ŕ CP1250 C0
    {0x0155, "\\'r", "?"},                                      // ŕ CP1250 E0
    {0x0158, "\\v{R}", "?"},                                    // Ř CP1250 D8
    {0x0159, "\\v{r}", "?"},                                    // ř CP1250 F8
    {0x015A, "\\'S", "?"},                                      // Ś CP1250 8C
    {0x015B, "\\'s", "?"},                                      // ś CP1250 9C
    {0x015E, "\\c{S}", "?"},                                    // Ş CP1250 AA
    {0x015F, "\\c{s}", "?"},                                    // ş CP1250 BA
    {0x0160, "\\v{S}", "?"},                                    // Š CP1250 8A
    {0x0161, "\\v{s}", "?"},                                    // š CP1250 9A
    {0x0162, "\\c{T}", "?"},                                    // Ţ CP1250 DE
    {0x0163, "\\c{t}", "?"},                                    // ţ CP1250 FE
    {0x0164, "\\v{T}", "?"},                                    // Ť CP1250 8D
    {0x0165, "\\v{t}", "?"},                                    // ť CP1250 9D
    {0x016E, "\\r{U}", "?"},                                    // Ů CP1250 D9
    {0x016F, "\\r{u}", "?"},                                    // ů CP1250 F9
    {0x0170, "\\H{U}", "?"},                                    // Ű CP1250 DB
    {0x0171, "\\H{u}", "?"},                                    // ű CP1250 FB
    {0x0179, "\\'Z", "?"},                                      // Ź CP1250 8F
    {0x017A, "\\'z", "?"},                                      // ź CP1250 9F
    {0x017B, "\\.Z", "?"},                                      // Ż CP1250 AF
    {0x017C, "\\.z", "?"},                                      // ż CP1250 BF
    {0x017D, "\\v{Z}", "?"},                                    // Ž CP1250 8E
    {0x017E, "\\v{z}", "?"},                                    // ž CP1250 9E
    {0x02C7, "\\v{}", "?"},                                     // ˇ CP1250 A1
    {0x02D8, "\\u{}", "?"},                                     // ˘ CP1250 A2
    {0x02D9, "\\.{}", "?"},                                     // ˙ CP1250 FF
    {0x02DB, "\\k{\\ }", "?"},                                  // ˛ CP1250 B2
    {0x02DC, "\\~{}", "\x98"},                                  // ˜ CP1251 98
    {0x02DD, "\\H{}", "?"},                                     // ˝ CP1250 BD
    {0x0401, "\xF0", "\xA8"},                                   // Ё CP1251 A8, CP866 F0
    {0x0402, "\\CYRDJE{}", "\x80"},                             // Ђ CP1251 80
    {0x0403, "\\'\\CYRG{}", "\x81"},                            // Ѓ CP1251 81
    {0x0404, "\xF2", "\xAA"},                                   // Є CP1251 AA, CP866 F2
    {0x0405, "\\CYRDZE{}", "\xBD"},                             // Ѕ CP1251 BD
    {0x0406, "\\CYRII{}", "\xB2"},                              // І CP1251 B2
    {0x0407, "\xF4", "\xAF"},                                   // Ї CP1251 AF, CP866 F4
    {0x0408, "\\CYRJE{}", "\xA3"},                              // Ј CP1251 A3
    {0x0409, "\\CYRLJE{}", "\x8A"},                             // Љ CP1251 8A
    {0x040A, "\\CYRNJE{}", "\x8C"},                             // Њ CP1251 8C
    {0x040B, "\\CYRTSHE{}", "\x8E"},                            // Ћ CP1251 8E
    {0x040C, "\\'\\CYRK{}", "\x8D"},                            // Ќ CP1251 8D
    {0x040E, "\xF6", "U"},                                      // Ў CP1251 A1, CP866 F6
    {0x040F, "\\CYRDZHE{}", "\x8F"},                            // Џ CP1251 8F
    {0x0410, "\x80", "\xC0"},                                   // А CP1251 C0, CP866 80
    {0x0411, "\x81", "\xC1"},                                   // Б CP1251 C1, CP866 81
    {0x0412, "\x82", "\xC2"},                                   // В CP1251 C2, CP866 82
    {0x0413, "\x83", "\xC3"},                                   // Г CP1251 C3, CP866 83
    {0x0414, "\x84", "\xC4"},                                   // Д CP1251 C4, CP866 84
    {0x0415, "\x85", "\xC5"},                                   // Е CP1251 C5, CP866 85
    {0x0416, "\x86", "\xC6"},                                   // Ж CP1251 C6, CP866 86
    {0x0417, "\x87", "\xC7"},                                   // З CP1251 C7, CP866 87
    {0x0418, "\x88", "\xC8"},                                   // И CP1251 C8, CP866 88
    {0x0419, "\x89", "\xC9"},                                   // Й CP1251 C9, CP866 89
    {0x041A, "\x8A", "\xCA"},                                   // К CP1251 CA, CP866 8A
    {0x041B, "\x8B", "\xCB"},                                   // Л CP1251 CB, CP866 8B
    {0x041C, "\x8C", "\xCC"},                                   // М CP1251 CC, CP866 8C
    {0x041D, "\x8D", "\xCD"},                                   // Н CP1251 CD, CP866 8D
    {0x041E, "\x8E", "\xCE"},                                   // О CP1251 CE, CP866 8E
    {0x041F, "\x8F", "\xCF"},                                   // П CP1251 CF, CP866 8F
    {0x0420, "\x90", "\xD0"},                                   // Р CP1251 D0, CP866 90
    {0x0421, "\x91", "\xD1"},                                   // С CP1251 D1, CP866 91
    {0x0422, "\x92", "\xD2"},                                   // Т CP1251 D2, CP866 92
    {0x0423, "\x93", "\xD3"},                                   // У CP1251 D3, CP866 93
    {0x0424, "\x94", "\xD4"},                                   // Ф CP1251 D4, CP866 94
    {0x0425, "\x95", "\xD5"},                                   // Х CP1251 D5, CP866 95
    {0x0426, "\x96", "\xD6"},                                   // Ц CP1251 D6, CP866 96
    {0x0427, "\x97", "!`"},                                     // Ч CP1251 D7, CP866 97
    {0x0428, "\x98", "\xD8"},                                   // Ш CP1251 D8, CP866 98
    {0x0429, "\x99", "\xD9"},                                   // Щ CP1251 D9, CP866 99
    {0x042A, "\x9A", "\xDA"},                                   // Ъ CP1251 DA, CP866 9A
    {0x042B, "\x9B", "\xDB"},                                   // Ы CP1251 DB, CP866 9B
    {0x042C, "\x9C", "\xDC"},                                   // Ь CP1251 DC, CP866 9C
    {0x042D, "\x9D", "\xDD"},                                   // Э CP1251 DD, CP866 9D
    {0x042E, "\x9E", "\\yen "},                                 // Ю CP1251 DE, CP866 9E
    {0x042F, "\x9F", "\xDF"},                                   // Я CP1251 DF, CP866 9F
    {0x0430, "\xA0", "\xE0"},                                   // а CP1251 E0, CP866 A0
    {0x0431, "\xA1", "\xE1"},                                   // б CP1251 E1, CP866 A1
    {0x0432, "\xA2", "\xE2"},                                   // в CP1251 E2, CP866 A2
    {0x0433, "\xA3", "\xE3"},                                   // г CP1251 E3, CP866 A3
    {0x0434, "\xA4", "\xE4"},                                   // д CP1251 E4, CP866 A4
    {0x0435, "\xA5", "\xE5"},                                   // е CP1251 E5, CP866 A5
    {0x0436, "\xA6", "\xE6"},                                   // ж CP1251 E6, CP866 A6
    {0x0437, "\xA7", "\xE7"},                                   // з CP1251 E7, CP866 A7
    {0x0438, "\xA8", "\xE8"},                                   // и CP1251 E8, CP866 A8
    {0x0439, "\xA9", "\xE9"},                                   // й CP1251 E9, CP866 A9
    {0x043A, "\xAA", "\xEA"},                                   // к CP1251 EA, CP866 AA
    {0x043B, "\xAB", "\xEB"},                                   // л CP1251 EB, CP866 AB
    {0x043C, "\xAC", "\xEC"},                                   // м CP1251 EC, CP866 AC
    {0x043D, "\xAD", "\xED"},                                   // н CP1251 ED, CP866 AD
    {0x043E, "\xAE", "\xEE"},                                   // о CP1251 EE, CP866 AE
    {0x043F, "\xAF", "\xEF"},                                   // п CP1251 EF, CP866 AF
    {0x0440, "\xE0", "\xF0"},                                   // р CP1251 F0, CP866 E0
    {0x0441, "\xE1", "\xF1"},                                   // с CP1251 F1, CP866 E1
    {0x0442, "\xE2", "\xF2"},                                   // т CP1251 F2, CP866 E2
    {0x0443, "\xE3", "\xF3"},                                   // у CP1251 F3, CP866 E3
    {0x0444, "\xE4", "\xF4"},                                   // ф CP1251 F4, CP866 E4
    {0x0445, "\xE5", "\xF5"},                                   // х CP1251 F5, CP866 E5
    {0x0446, "\xE6", "\xF6"},                                   // ц CP1251 F6, CP866 E6
    {0x0447, "\xE7", "?`"},                                     // ч CP1251 F7, CP866 E7
    {0x0448, "\xE8", "\xF8"},                                   // ш CP1251 F8, CP866 E8
    {0x0449, "\xE9", "\xF9"},                                   // щ CP1251 F9, CP866 E9
    {0x044A, "\xEA", "\xFA"},                                   // ъ CP1251 FA, CP866 EA
    {0x044B, "\xEB", "\xFB"},                                   // ы CP1251 FB, CP866 EB
    {0x044C, "\xEC", "\xFC"},                                   // ь CP1251 FC, CP866 EC
    {0x044D, "\xED", "\xFD"},                                   // э CP1251 FD, CP866 ED
    {0x044E, "\xEE", "\x7F"},                                   // ю CP1251 FE, CP866 EE
    {0x044F, "\xEF", "\xFF"},                                   // я CP1251 FF, CP866 EF
    {0x0451, "\xF1", "\xB8"},                                   // ё CP1251 B8, CP866 F1
    {0x0452, "\\cyrdje{}", "\x90"},                             // ђ CP1251 90
    {0x0453, "\\'\\cyrg{}", "\x83"},                            // ѓ CP1251 83
    {0x0454, "\xF3", "\xBA"},                                   // є CP1251 BA, CP866 F3
    {0x0455, "\\cyrdze{}", "\xBE"},                             // ѕ CP1251 BE
    {0x0456, "\\cyrii{}", "\xB3"},                              // і CP1251 B3
    {0x0457, "\xF5", "i"},                                      // ї CP1251 BF, CP866 F5
    {0x0458, "\\cyrje{}", "\xBC"},                              // ј CP1251 BC
    {0x0459, "\\cyrlje{}", "\x9A"},                             // љ CP1251 9A
    {0x045A, "\\cyrnje{}", "\x9C"},                             // њ CP1251 9C
    {0x045B, "\\cyrtshe{}", "\x9E"},                            // ћ CP1251 9E
    {0x045C, "\\'\\cyrk{}", "\x9D"},                            // ќ CP1251 9D
    {0x045E, "\xF7", "\xA2"},                                   // ў CP1251 A2, CP866 F7
    {0x045F, "\\cyrdzhe{}", "\x9F"},                            // џ CP1251 9F
    {0x0490, "\\CYRGUP{}", "?"},                                // Ґ CP1251 A5
    {0x0491, "\\cyrgup{}", "\xB4"},                             // ґ CP1251 B4
    {0x2013, "\\textendash{}", "\x96"},                         // – CP1251 96, CP1250 96
    {0x2014, "\\textemdash{}", "\x97"},                         // — CP1251 97, CP1250 97
    {0x2018, "\\textquoteleft{}", "\x91"},                      // ‘ CP1251 91, CP1250 91
    {0x2019, "\\textquoteright{}", "\x92"},                     // ’ CP1251 92, CP1250 92
    {0x201A, "\\UseTextSymbol{T1}{\\quotesinglbase}", "\x82"},  // ‚ CP1251 82, CP1250 82
    {0x201C, "\\textquotedblleft{}", "\x93"},                   // “ CP1251 93, CP1250 93
    {0x201D, "\\textquotedblright{}", "\x94"},                  // ” CP1251 94, CP1250 94
    {0x201E, "\\quotedblbase{}", "\x84"},                       // „ CP1251 84, CP1250 84
    {0x2020, "\\textdagger{}", "\x86"},                         // † CP1251 86, CP1250 86
    {0x2021, "\\textdaggerdbl{}", "\x87"},                      // ‡ CP1251 87, CP1250 87
    {0x2022, "\\textbullet{}", "\x95"},                         // • CP1251 95, CP1250 95
    {0x2026, "\\dots{}", "\x85"},                               // … CP1251 85, CP1250 85
    {0x2030, "\\UseTextSymbol{TS1}{\\textperthousand}", "\x89"},  // ‰ CP1251 89, CP1250 89
    {0x2039, "\\UseTextSymbol{T1}{\\guilsinglleft}", "\x8B"},     // ‹ CP1251 8B, CP1250 8B
    {0x203A, "\\UseTextSymbol{T1}{\\guilsinglright}", "\x9B"},    // › CP1251 9B, CP1250 9B
    {0x20AC, "\\texteuro{}", "\x88"},                             // € CP1251 88, CP1250 80
    {0x2116, "\xFC", "\xB9"},                                     // № CP1251 B9, CP866 FC
    {0x2122, "\\texttrademark{}", "\x99"},                        // ™ CP1251 99, CP1250 99
    {0x2219, "\xF9", "*"},                                        // ∙ CP866 F9
    {0x221A, "\xFB", "v"},                                        // √ CP866 FB
    {0x2500, "\xC4", "-"},                                        // ─ CP866 C4
    {0x2502, "\xB3", "|"},                                        // │ CP866 B3
    {0x250C, "\xDA", "+"},                                        // ┌ CP866 DA
    {0x2510, "\xBF", "+"},                                        // ┐ CP866 BF
    {0x2514, "\xC0", "+"},                                        // └ CP866 C0
    {0x2518, "\xD9", "+"},                                        // ┘ CP866 D9
    {0x251C, "\xC3", "+"},                                        // ├ CP866 C3
    {0x2524, "\xB4", "+"},                                        // ┤ CP866 B4
    {0x252C, "\xC2", "+"},                                        // ┬ CP866 C2
    {0x2534, "\xC1", "+"},                                        // ┴ CP866 C1
    {0x253C, "\xC5", "+"},                                        // ┼ CP866 C5
    {0x2550, "\xCD", "="},                                        // ═ CP866 CD
    {0x2551, "\xBA", "|"},                                        // ║ CP866 BA
    {0x2552, "\xD5", "+"},                                        // ╒ CP866 D5
    {0x2553, "\xD6", "+"},                                        // ╓ CP866 D6
    {0x2554, "\xC9", "+"},                                        // ╔ CP866 C9
    {0x2555, "\xB8", "+"},                                        // ╕ CP866 B8
    {0x2556, "\xB7", "+"},                                        // ╖ CP866 B7
    {0x2557, "\xBB", "+"},                                        // ╗ CP866 BB
    {0x2558, "\xD4", "+"},                                        // ╘ CP866 D4
    {0x2559, "\xD3", "+"},                                        // ╙ CP866 D3
    {0x255A, "\xC8", "+"},                                        // ╚ CP866 C8
    {0x255B, "\xBE", "+"},                                        // ╛ CP866 BE
    {0x255C, "\xBD", "+"},                                        // ╜ CP866 BD
    {0x255D, "\xBC", "+"},                                        // ╝ CP866 BC
    {0x255E, "\xC6", "+"},                                        // ╞ CP866 C6
    {0x255F, "\xC7", "+"},                                        // ╟ CP866 C7
    {0x2560, "\xCC", "+"},                                        // ╠ CP866 CC
    {0x2561, "\xB5", "+"},                                        // ╡ CP866 B5
    {0x2562, "\xB6", "+"},                                        // ╢ CP866 B6
    {0x2563, "\xB9", "+"},                                        // ╣ CP866 B9
    {0x2564, "\xD1", "+"},                                        // ╤ CP866 D1
    {0x2565, "\xD2", "+"},                                        // ╥ CP866 D2
    {0x2566, "\xCB", "+"},                                        // ╦ CP866 CB
    {0x2567, "\xCF", "+"},                                        // ╧ CP866 CF
    {0x2568, "\xD0", "+"},                                        // ╨ CP866 D0
    {0x2569, "\xCA", "+"},                                        // ╩ CP866 CA
    {0x256A, "\xD8", "+"},                                        // ╪ CP866 D8
    {0x256B, "\xD7", "+"},                                        // ╫ CP866 D7
    {0x256C, "\xCE", "+"},                                        // ╬ CP866 CE
    {0x2580, "\xDF", "#"},                                        // ▀ CP866 DF
    {0x2584, "\xDC", "#"},                                        // ▄ CP866 DC
    {0x2588, "\xDB", "#"},                                        // █ CP866 DB
    {0x258C, "\xDD", "#"},                                        // ▌ CP866 DD
    {0x2590, "\xDE", "#"},                                        // ▐ CP866 DE
    {0x2591, "\xB0", "#"},                                        // ░ CP866 B0
    {0x2592, "\xB1", "#"},                                        // ▒ CP866 B1
    {0x2593, "\xB2", "#"},                                        // ▓ CP866 B2
    {0x25A0, "\xFE", "#"},                                        // ■ CP866 FE
};

// CP1250's upper half, 0 where it leaves a byte empty: the page of the Central European
// alphabets that neither filter speaks, which the rows above cover.
inline constexpr char32_t kCp1250Upper[128] = {
    /* 80 */ 0x20AC, 0,      0x201A, 0,      0x201E, 0x2026, 0x2020, 0x2021,
    /* 88 */ 0,      0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    /* 90 */ 0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    /* 98 */ 0,      0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    /* A0 */ 0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    /* A8 */ 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    /* B0 */ 0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    /* B8 */ 0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    /* C0 */ 0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    /* C8 */ 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    /* D0 */ 0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    /* D8 */ 0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    /* E0 */ 0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    /* E8 */ 0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    /* F0 */ 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    /* F8 */ 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

}  // namespace testing_util
