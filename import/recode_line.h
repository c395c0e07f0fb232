// The letter recoding of the import filter: one CP866 line into the codes under which SW
// takes Cyrillic letters.
#pragma once

#include <cstddef>

#include "short_string.h"

namespace cyrin {

// Every line and piece of line of the import filter holds at most this many bytes.
inline constexpr std::size_t kLineSize = 100;
using Line = dos::ShortString<kLineSize>;

// Each CP866 letter А..я becomes its CP1251 code, except ч Ч ю Ю, which become the forms
// of their substitute codes; every other byte is copied. The result is the first 100
// bytes of all the replacements: the one that crosses byte 100 is cut there and later
// ones are dropped.
Line RecodeLine(dos::Bytes InLine);
// The same into OutLine, which the driver keeps for the whole run as it keeps InLine.
void RecodeLine(const Line& InLine, Line& OutLine);

}  // namespace cyrin
