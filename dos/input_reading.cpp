// The look over the input that tells UTF-8 from an 8-bit code page.
#include "input_reading.h"

#include "utf8.h"

namespace dos {

bool ReadsAsUtf8(TextReader& input, Reading reading) {
  if (reading != Reading::kGuess) return reading == Reading::kUtf8;
  // What is typed cannot be read ahead: the lines are converted as they come.
  if (std::optional<bool> typed = input.TypedAsUtf8()) return *typed;
  input.Remember(true);
  Utf8Check check;
  // The reader drops line ends; one LF stands for each, so that a sequence broken by a line
  // end is broken here too.
  static constexpr Byte kLineEnd = 0x0A;
  while (!input.AtEnd()) {
    std::span<Byte> line = input.ReadLine(kLineSize);
    check.Feed(line.data(), line.size());
    if (input.LineCut()) continue;  // the line goes on: a sequence may run across
    check.Feed(&kLineEnd, 1);
    if (!check.Valid()) break;
  }
  const bool utf8 = check.IsUtf8();
  input.Rewind();
  input.Remember(false);
  return utf8;
}

}  // namespace dos
