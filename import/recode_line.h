// The letter recoding of the import filter: one CP866 line into the codes under which SW
// takes Cyrillic letters.
#pragma once

#include <cstddef>

#include "short_string.h"
#include "text_file.h"

namespace cyrin {

using dos::kLineSize;
using Line = dos::ShortString<kLineSize>;

// Each CP866 letter А..я, Ё and ё becomes its CP1251 code, except ч Ч ю Ю, which become
// the forms of their substitute codes; each sign of 0xB0..0xDF and 0xF2..0xFF becomes its
// CP1251 code or an ASCII stand-in; every byte below 0x80 is copied. The result is the first
// kLineSize bytes of all the replacements: the one that crosses that byte is cut there and
// later ones are dropped. (The driver hands over pieces short enough to lose nothing.) This
// is for the n bytes at p, into OutLine, which the driver keeps for the whole run.
void RecodeLine(const dos::Byte* p, std::size_t n, Line& OutLine);

// What the CP866 byte b becomes: its replacement text as RecodeLine writes it.
dos::Bytes SwForm(dos::Byte b);

// The longest replacement: a piece of kLineSize / kLongestForm bytes is never cut.
inline constexpr std::size_t kLongestForm = 5;

// The replacements of the n bytes at p, all of them, written to out, which has room for
// kLongestForm * n + kRecodeSlack bytes (the bytes past the result are scratch); gives the
// number of bytes of the result. The kRecodeSlack bytes after the n are read and not used
// (a line from the text reader has them).
inline constexpr std::size_t kRecodeSlack = 40;
std::size_t RecodeLine(const dos::Byte* p, std::size_t n, dos::Byte* out);

// Whether that RecodeLine runs in the processor's wider vector registers where it has
// them (the default): tests turn it off to drive the build of the walk for the others.
void UseWideVectors(bool on);

}  // namespace cyrin
