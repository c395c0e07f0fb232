// Which way a filter reads its input: as an option forces it, as a terminal's locale says,
// or as a look over the whole input shows.
#pragma once

#include "options.h"
#include "text_file.h"

namespace dos {

// A caller's own business with the lines of the look, done in the same pass. Where it is
// active, the look reads lines for it even where the reading needs none; it is shown each
// line the look reads (each piece of a line the reader cuts), in order, and says whether it
// wants the look to go on for its sake once the reading is decided.
class LineWatch {
 public:
  virtual bool Active() const = 0;
  virtual bool Wants(Bytes line) = 0;

 protected:
  ~LineWatch() = default;
};

// True when input is to be read as UTF-8: always for Reading::kUtf8, never for kEightBit.
// For kGuess, what is typed at a terminal is UTF-8 where the terminal's locale is UTF-8,
// else 8-bit, as it cannot be read ahead; any other input is UTF-8 when the whole of it (up
// to a 0x1A that ends it) is well-formed UTF-8 with at least one character outside ASCII.
// An ASCII text reads the same both ways and is taken as 8-bit. A line end breaks a
// sequence; the reader's cut of a long line does not.
//
// The look reads the input and goes back to its first byte (a pipe is kept meanwhile); it
// stops at the line of the first byte that no UTF-8 text has there, so that an 8-bit text
// with letters near its start costs little, unless watch (when given) wants more. Without a
// watch the look begins with a test for the input's end; with one it begins with a line,
// shown to the watch even for an empty input (the order of the reads is what a failing
// first read reports). Called right after the input is opened, before anything else reads
// it.
bool ReadsAsUtf8(TextReader& input, Reading reading, LineWatch* watch = nullptr);

}  // namespace dos
