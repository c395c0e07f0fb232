// The look over the input that tells UTF-8 from an 8-bit code page.
#include "input_reading.h"

#include "utf8.h"

namespace dos {

bool ReadsAsUtf8(TextReader& input, Reading reading, LineWatch* watch) {
  bool utf8 = reading == Reading::kUtf8;
  bool open = reading == Reading::kGuess;  // the input may still be UTF-8
  if (open) {
    if (std::optional<bool> typed = input.TypedAsUtf8()) utf8 = *typed, open = false;
  }
  const bool guess = open;
  if (!guess && !(watch && watch->Active())) return utf8;
  input.Remember(true);
  Utf8Check check;
  // The reader drops line ends; one LF stands for each, so that a sequence broken by a line
  // end is broken here too.
  static constexpr Byte kLineEnd = 0x0A;
  for (bool more = watch || !input.AtEnd(); more;) {
    std::span<Byte> line = input.ReadLine(kLineSize);
    const bool wanted = watch && watch->Wants(Bytes(line.data(), line.size()));
    if (open) {
      check.Feed(line.data(), line.size());
      // A cut line goes on: a sequence may run across.
      if (!input.LineCut()) {
        check.Feed(&kLineEnd, 1);
        open = check.Valid();
      }
    }
    more = (open || wanted) && !input.AtEnd();
  }
  if (guess) utf8 = check.IsUtf8();
  input.Rewind();
  input.Remember(false);
  return utf8;
}

}  // namespace dos
