// The whole export conversion in memory on the fuzzer's bytes, in every mode of its
// command line, and the rules that output.tex keeps whatever the input.
//
// The first byte picks the mode (low two bits) and the length of parameter 2 (the rest);
// parameter 2 follows it, then the input.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <string>

#include "check.h"
#include "console.h"
#include "export_run.h"
#include "exporter.h"
#include "file_refs.h"
#include "memory_file.h"
#include "scanner.h"
#include "text_file.h"

namespace {

using fuzz::Check;

using Run = fuzz::ExportRun;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  unsigned mode = data[0] & 3;
  std::size_t style_size = std::min<std::size_t>(data[0] >> 2, size - 1);
  // A parameter is a run of bytes above 0x20.
  std::string style(bytes.substr(1, style_size));
  for (char& c : style) c = static_cast<unsigned char>(c) <= 0x20 ? '_' : c;
  std::string_view input = bytes.substr(1 + style_size);

  if (mode == 1) style = "?";
  // Mode 2 keeps the options; mode 3 gives "Y", which does not.
  std::string keep = mode == 2 ? "y" : mode == 3 ? "Y" : "";
  bool replacing = mode != 1 && mode != 2 && style != "?";

  // In static storage: the file buffers are large, and the sanitizers' allocator would map
  // and unmap them on every run.
  alignas(Run) static unsigned char storage[sizeof(Run)];
  struct Destroy {
    void operator()(Run* r) const { r->~Run(); }
  };
  std::unique_ptr<Run, Destroy> run(new (storage) Run(input));
  cyrout::ShowTitle(run->screen);
  // SW's 8-bit codes: utf8_reading_fuzz takes the UTF-8 reading.
  run->ex.Run({"doc.tex", style, keep, "output.tex", false, cyrout::Reading::kEightBit});
  run->out.Close();

  const std::string& out = run->sink.data;
  std::vector<std::string_view> lines = fuzz::OutputLines(out);
  std::vector<std::string_view> in_lines = fuzz::InputLines(input, cyrout::kLineSize);
  std::size_t input_lines = in_lines.size();
  // Without a document start there is no preamble to replace: all of the input is text.
  bool replaced = replacing && std::any_of(in_lines.begin(), in_lines.end(), [](auto line) {
                    return line.starts_with("\\begin{document}");
                  });
  Check(out.find('\x1A') == std::string::npos, "0x1A never reaches the output");
  for (std::string_view line : lines)
    Check(line.size() <= cyrout::Line::kCapacity, "no line longer than a line's store");
  // Punctuation is written as its character, never passed raw as a CP866 box sign: outside
  // a copied argument, a file's name and parameter 2, a byte of 0xB0..0xDF in output.tex is
  // the substitute code 0xBF.
  auto box_sign = [](unsigned char c) { return c >= 0xB0 && c <= 0xDF && c != 0xBF; };
  const bool copies_verbatim =
      input.find("QTR") != std::string_view::npos ||
      std::any_of(std::begin(cyrout::kFileRefs), std::end(cyrout::kFileRefs),
                  [&](const cyrout::FileRef& r) { return input.find(r.command) != input.npos; });
  if (!copies_verbatim && std::none_of(style.begin(), style.end(), box_sign))
    Check(std::none_of(out.begin(), out.end(), box_sign), "no punctuation becomes a box sign");
  // A paper's own control word keeps its name: a name rule takes no letters of a longer
  // control word. On one line kept as it is (the options kept, nothing joined), a letter
  // name after a blank and before a letter comes out as it went in.
  if (mode == 2 && input.find_first_of("\r%\x1A") == std::string_view::npos)
    for (std::string_view name : {" \\aaz", " \\ssz", " \\ethz", " \\yenz"})
      if (input.find(name) != std::string_view::npos)
        Check(out.find(name.substr(1)) != std::string::npos,
              "a letter name is a whole control word only");
  Check(static_cast<std::size_t>(run->ex.LinesRead()) <= input_lines + 1,
        "the count is the lines read (and one empty line after a last \\input tcilatex)");
  // A kept preamble also has a fallback line before each line that names one of SW's
  // shells, for each name on it (and again for the word that a written head carries to the
  // next line): they go by the names, not by the lines read.
  auto is_fallback = [](std::string_view line) {
    return line.starts_with("\\IfFileExists{") &&
           line.find("}{}{\\input{swfallback}\\SWShellFallback") != line.npos;
  };
  const auto fallbacks =
      static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), is_fallback));
  // The support line is written once at most, in the preamble.
  auto is_support = [](std::string_view line) {
    return line.starts_with("\\def\\cyrlanguage{") && line.find("}\\input tcilatex") != line.npos;
  };
  if (input.find("cyrlanguage") == std::string_view::npos)
    Check(std::count_if(lines.begin(), lines.end(), is_support) <= 1, "one support line at most");
  Check(lines.size() - fallbacks <= 2 * static_cast<std::size_t>(run->ex.LinesRead()) + 4,
        "each line read writes at most two lines, after the preamble and the empty line");
  if (replaced) {
    Check(lines.size() >= 4, "the preamble lines and the empty line");
    std::string first = "\\documentstyle" + style;
    Check(lines[0] == first, "\\documentstyle and parameter 2 come first");
    Check(is_support(lines[1]), "then the support line");
    Check(lines[2] == "\\begin{document}", "then \\begin{document}");
  } else {
    Check(!lines.empty() && lines[0].empty(), "the empty line comes first");
  }
  // The classified walk of the scan writes what its plain reading a byte at a time writes,
  // line by line, in each of the two sets of rules.
  struct Scans {
    cyrout::Scanner scanner;
    cyrout::InputLine in;
    cyrout::Line walked, plain;
  };
  static const auto scans = std::make_unique<Scans>();
  for (bool keep_options : {false, true})
    for (std::string_view line : in_lines) {
      cyrout::ScanEnd ends[2];
      for (bool bytes : {false, true}) {
        scans->scanner.Configure({cyrout::Form::kCp866, keep_options, false, nullptr, bytes});
        scans->in.Assign(dos::AsBytes(line));
        cyrout::Line& out = bytes ? scans->plain : scans->walked;
        out.Clear();
        ends[bytes] = scans->scanner.Scan(scans->in, 1, out);
      }
      Check(scans->walked == scans->plain.View() && ends[0] == ends[1],
            "the classified walk writes what the scan a byte at a time writes");
    }
  // The count on the screen is the count of lines read.
  std::string row = run->screen.Row(15);
  std::string count = run->ex.LinesRead() ? std::to_string(run->ex.LinesRead()) : "";
  Check((row.size() > 34 ? row.substr(34) : "") == count, "the screen shows the line count");
  return 0;
}
