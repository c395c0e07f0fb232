// cyrout's two readings on the fuzzer's bytes: which one the look takes, and that a UTF-8
// reading loses no character. The bytes are the input; each run converts them with the
// options kept (so that no markup rule drops text), in both output forms.
//
// Every input is read one way or the other: as UTF-8 exactly when all of it is well-formed
// UTF-8 with a character outside ASCII. The UTF-8 output is valid UTF-8 with LF line ends,
// whatever the reading. Read as UTF-8, each character of the input that neither SW's codes
// nor CP866 has reaches the UTF-8 output as itself, in order, and the CP866 output as a
// LaTeX form or a counted stand-in.
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "check.h"
#include "code_pages.h"
#include "console.h"
#include "export_run.h"
#include "exporter.h"
#include "letters.h"
#include "memory_file.h"
#include "text_file.h"
#include "utf8.h"

namespace {

using fuzz::Check;

using Run = fuzz::ExportRun;

// The whole conversion in static storage: the file buffers are large, and the sanitizers'
// allocator would map and unmap them on every run.
struct Result {
  std::string out;
  bool utf8_reading;
  long long stand_ins;
};
Result Convert(std::string_view input, bool utf8) {
  alignas(Run) static unsigned char storage[sizeof(Run)];
  struct Destroy {
    void operator()(Run* r) const { r->~Run(); }
  };
  std::unique_ptr<Run, Destroy> run(new (storage) Run(input));
  run->ex.Run({"doc.tex", "?", "y", "output.tex", utf8});
  run->out.Close();
  return {run->sink.data, run->ex.ReadAsUtf8(), run->ex.StandIns()};
}

// The characters of well-formed UTF-8 text (nothing for text that is none).
std::vector<char32_t> Characters(std::string_view text) {
  std::vector<char32_t> chars;
  const auto* p = reinterpret_cast<const dos::Byte*>(text.data());
  for (std::size_t i = 0; i < text.size();) {
    dos::Utf8Char c = dos::DecodeUtf8(p + i, text.size() - i);
    if (c.size == 0) return {};
    chars.push_back(c.cp);
    i += c.size;
  }
  return chars;
}

// Neither SW's codes (a letter whose CP1251 code SW takes for a substitute letter, Ґ, is not
// in them) nor CP866 has the character.
bool Foreign(char32_t cp) {
  const int sw = dos::UnicodeToCp1251(cp);
  return cp >= 0x80 && (sw < 0 || dos::IsSubstituteCode(sw)) && dos::UnicodeToCp866(cp) < 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  if (std::size_t end = input.find('\x1A'); end != input.npos) input = input.substr(0, end);

  // The verdict, from the input's own lines: each line end as one LF.
  dos::Utf8Check check;
  for (std::string_view line : fuzz::InputLines(input, cyrout::kLineSize)) {
    check.Feed(reinterpret_cast<const dos::Byte*>(line.data()), line.size());
    const dos::Byte lf = 0x0A;
    check.Feed(&lf, 1);
  }
  const Result utf8 = Convert(input, true);
  const Result cp866 = Convert(input, false);
  Check(utf8.utf8_reading == check.IsUtf8() && cp866.utf8_reading == check.IsUtf8(),
        "read as UTF-8 exactly when all of it is UTF-8 with a character outside ASCII");

  dos::Utf8Check out_check;
  out_check.Feed(reinterpret_cast<const dos::Byte*>(utf8.out.data()), utf8.out.size());
  Check(out_check.Valid(), "the UTF-8 output is valid UTF-8");
  Check(utf8.out.find('\r') == std::string::npos, "the UTF-8 output ends its lines in LF");
  if (!check.IsUtf8()) return 0;

  // Read as UTF-8: the foreign characters of the input, in order, are those of the output.
  std::vector<char32_t> in_foreign, out_foreign;
  std::vector<char32_t> in_chars = Characters(input);
  if (!in_chars.empty() && in_chars[0] == 0xFEFF) in_chars.erase(in_chars.begin());  // a BOM
  for (char32_t cp : in_chars)
    if (Foreign(cp)) in_foreign.push_back(cp);
  for (char32_t cp : Characters(utf8.out))
    if (Foreign(cp)) out_foreign.push_back(cp);
  Check(in_foreign == out_foreign, "each foreign character reaches the UTF-8 output as itself");
  Check(utf8.stand_ins == 0, "the UTF-8 output needs no stand-in for a UTF-8 input");
  Check(cp866.stand_ins <= static_cast<long long>(in_foreign.size()),
        "a stand-in only for a character that CP866 has no way to write");
  return 0;
}
