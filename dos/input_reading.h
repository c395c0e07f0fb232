// Which way a filter reads its input: as an option forces it, or as a look over the whole
// input shows.
#pragma once

#include "options.h"
#include "text_file.h"

namespace dos {

// True when input is to be read as UTF-8: always for Reading::kUtf8, never for kEightBit;
// for kGuess when the whole input (up to a 0x1A that ends it) is well-formed UTF-8 with at
// least one character outside ASCII. An ASCII text reads the same both ways and is taken as
// 8-bit. The look reads the input and goes back to its first byte (a pipe is kept meanwhile);
// it stops at the line of the first byte that no UTF-8 text has there, so that an 8-bit text
// with letters near its start costs little. A terminal is not looked at: what is typed there
// is UTF-8 where the terminal's locale is UTF-8, else 8-bit. Called right after the input is
// opened, before anything else reads it.
bool ReadsAsUtf8(TextReader& input, Reading reading);

}  // namespace dos
