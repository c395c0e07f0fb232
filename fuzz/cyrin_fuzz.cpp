// The import conversion on the fuzzer's bytes: RecodeLine on every line against the
// recoding worked out here by the letter convention, and the whole driver in memory, in
// the reading that the input's bytes decide and read as UTF-8 by force.
//
// The first byte gives the length of parameter 1, which follows it; then the input.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <string>

#include "check.h"
#include "code_pages.h"
#include "console.h"
#include "driver.h"
#include "letters.h"
#include "memory_file.h"
#include "out_name.h"
#include "recode_line.h"
#include "utf8.h"

namespace {

using fuzz::Check;

// The letter convention (letters.h): each CP866 letter its CP1251 code, ч Ч ю Ю the forms
// of their substitute codes. The signs: box lines "|" "-" "=", blocks and shades "#", other box
// signs "+"; Є є Ї ў ° · № ¤ and the no-break space their CP1251 codes, ї Ў ∙ √ ■ ASCII.
// Bytes below 0x80 stay.
void AppendReplacement(std::string& out, unsigned char c) {
  static constexpr std::string_view kSigns = "\xAA\xBA\xAFiU\xA2\xB0*\xB7v\xB9\xA4#\xA0";  // 0xF2..
  if (c >= 0xF2) {
    out += kSigns[c - 0xF2];
    return;
  }
  if (c >= 0xB0 && c <= 0xDF) {
    out += c == 0xB3 || c == 0xBA   ? '|'
           : c == 0xC4              ? '-'
           : c == 0xCD              ? '='
           : c <= 0xB2 || c >= 0xDB ? '#'
                                    : '+';
    return;
  }
  for (const dos::Letter& l : dos::kLetters) {
    if (l.cp866 != c) continue;
    const std::optional<dos::SubstituteLetter> s = dos::SubstituteForCp866(c);
    out += s ? s->form : std::string_view(reinterpret_cast<const char*>(&l.cp1251), 1);
    return;
  }
  out += static_cast<char>(c);
}

// The whole recoding of line, and what RecodeLine keeps of it.
std::string Recoded(std::string_view line) {
  std::string out;
  for (unsigned char c : line) AppendReplacement(out, c);
  return out;
}
std::string Kept(std::string out) {
  return out.substr(0, std::min(out.size(), cyrin::kLineSize));
}

std::string RecodeLineOf(std::string_view line) {
  static cyrin::Line out;
  cyrin::RecodeLine(reinterpret_cast<const dos::Byte*>(line.data()), line.size(), out);
  return std::string(dos::AsChars(out.View()));
}

// The input's text (up to a 0x1A) read as UTF-8, a line at a time, with its line ends left
// out: each character's SW form, the CP866 letters and signs as above (but DEL), the rest
// as CP1251 has them unless under a substitute code, else "?"; a byte that begins no
// sequence is a "?" of its own; a byte order mark that begins the text is dropped.
struct Utf8Reading {
  bool valid = true, multibyte = false;
  std::string text;
  long long stand_ins = 0;
};
Utf8Reading ReadUtf8(std::string_view input) {
  Utf8Reading r;
  bool first = true;
  for (std::string_view line : fuzz::InputLines(input, std::string_view::npos)) {
    const auto* p = reinterpret_cast<const dos::Byte*>(line.data());
    for (std::size_t i = 0; i < line.size();) {
      dos::Utf8Char c = dos::DecodeUtf8(p + i, line.size() - i);
      const bool bom = first && c.size && c.cp == 0xFEFF;
      first = false;
      if (!c.size) {
        r.valid = false, ++r.stand_ins, r.text += '?', ++i;
        continue;
      }
      i += c.size;
      r.multibyte |= c.size > 1;
      if (bom) continue;
      const int b = dos::UnicodeToCp866(c.cp), w = dos::UnicodeToCp1251(c.cp);
      if (c.cp == 0x7F) {  // DEL, whose code SW takes for ю
        ++r.stand_ins, r.text += '?';
      } else if (b >= 0) {
        AppendReplacement(r.text, static_cast<unsigned char>(b));
      } else if (w >= 0 && w != 0xA1 && w != 0xA5 && w != 0xBF) {
        r.text += static_cast<char>(w);
      } else {
        ++r.stand_ins, r.text += '?';
      }
    }
    first = false;
  }
  return r;
}

std::string WithoutLineEnds(std::string_view out) {
  std::string s;
  for (char c : out)
    if (c != '\r' && c != '\n') s += c;
  return s;
}

class MemoryFiles final : public cyrin::FileOpener {
 public:
  explicit MemoryFiles(std::string_view input) : source_(input) {}
  dos::TextReader& OpenInput(std::string_view) override { return reader_; }
  dos::TextWriter& CreateOutput(std::string_view name) override {
    created = name;
    return writer_;
  }
  std::string created;
  dos::MemorySink sink;

 private:
  dos::MemorySource source_;
  dos::TextReader reader_{source_};
  dos::TextWriter writer_{sink};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::size_t name_size = std::min<std::size_t>(data[0], size - 1);
  std::string_view param1 = bytes.substr(1, name_size);
  std::string_view input = bytes.substr(1 + name_size);

  // RecodeLine alone, on each line and on more than a line holds.
  std::vector<std::string_view> lines = fuzz::InputLines(input, cyrin::kLineSize);
  std::string expected;
  for (std::string_view line : lines) {
    Check(RecodeLineOf(line) == Kept(Recoded(line)),
          "RecodeLine follows the letter convention and cuts at the store's end");
    expected += Recoded(line) + "\r\n";  // the driver loses nothing
  }

  // The whole run, in the reading that the bytes decide and then read as UTF-8 by force.
  // The files live in static storage: their buffers are large, and the sanitizers'
  // allocator would map and unmap them on every run.
  const Utf8Reading utf8 = ReadUtf8(input);
  for (dos::Reading reading : {dos::Reading::kGuess, dos::Reading::kUtf8}) {
    alignas(MemoryFiles) static unsigned char storage[sizeof(MemoryFiles)];
    struct Destroy {
      void operator()(MemoryFiles* f) const { f->~MemoryFiles(); }
    };
    std::unique_ptr<MemoryFiles, Destroy> files(new (storage) MemoryFiles(input));
    dos::MemoryScreen screen;
    cyrin::ImportResult result =
        cyrin::RunImport(screen, {5, 3, 1998, 9, 7}, param1, *files, {}, reading);
    Check(files->created == cyrin::DeriveOutName(param1).OutName,
          "the output has the derived name");
    Check(result.lines == static_cast<long long>(lines.size()), "one count for each line read");
    fuzz::OutputLines(files->sink.data);
    if (reading == dos::Reading::kGuess)
      Check(result.utf8 == (utf8.valid && utf8.multibyte),
            "UTF-8 exactly where the whole text is UTF-8 and not ASCII alone");
    else
      Check(result.utf8, "the forced reading is taken");
    if (!result.utf8) {
      Check(files->sink.data == expected, "each line recoded whole and ended with CR LF");
      continue;
    }
    Check(WithoutLineEnds(files->sink.data) == utf8.text,
          "each character as its SW form or a stand-in, nothing lost");
    Check(result.stand_ins == utf8.stand_ins, "every stand-in counted");
  }
  return 0;
}
