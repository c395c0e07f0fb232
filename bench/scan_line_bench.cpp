// The export filter's work on one line, as its main loop does it: the settling of the line
// before, the scan, and the hold of the converted line, in ns per input byte, on typical and on
// worst-case lines.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "line_settle.h"
#include "scanner.h"

namespace {

// Russian in UTF-8 to CP1251 bytes, so that the lines below stay readable.
std::string Cp1251(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    unsigned cp = (c & 0x1F) << 6 | (static_cast<unsigned char>(utf8[++i]) & 0x3F);
    out += static_cast<char>(0xC0 + (cp - 0x410));
  }
  return out;
}

std::string Repeat(std::string_view piece, std::size_t size = 255) {
  std::string s;
  while (s.size() + piece.size() <= size) s += piece;
  return s;
}

// Lines of a paper as SW saves it, converted in turn, so that joins and writes mix as they
// do in a document.
std::vector<std::string> TypicalLines() {
  return {
      Cp1251("Рассматривается задача о стационарном распре%"),
      Cp1251("делении температуры в тонком однородном стержне с внутренними"),
      Cp1251("источниками тепла. Решение записано в виде ряда Фурье, и ") + "?`" +
          Cp1251("исло его ") + "\x7F" + Cp1251("ленов"),
      "\\`A\\'A\\^A \\~A\\\"A\\aa \\'\\i \\`e\\ae \\c c\\`a\\'o \\eth \\~n\\`o\\yen \\o "
      "\\\"\\i \\`o\\aa \\^a%",
      "$\\dint_{0}^{l}T(x)\\,dx=\\dsum_{k=1}^{n}a_{k}\\text{ }\\limfunc{lim}_{n}$ "
      "\\QTR{userB}{bold} \\TeXButton{Fill}{\\hfill} \\textbf{x}",
      Cp1251("Мы рассматриваем именно такую одномерную модель. Ее преимущество в том, что "
             "решение удается выписать явно, а численный расчет сводится к суммированию "
             "ряда, члены которого быстро убывают."),
      "",
  };
}

// The driver's steps for one line, with the written lines left out.
struct ScanFixture {
  void Line(const std::string& line) {
    in.Assign(dos::AsBytes(line));
    out->Clear();
    const cyrout::Settled settled = cyrout::SettleLine(pending, in, out, scanner, settle_state);
    benchmark::DoNotOptimize(settled);
    scanner.Scan(in, settled.scan_from, *out);
    std::swap(pending, out);
  }

  cyrout::Scanner scanner;
  cyrout::SettleState settle_state;
  cyrout::InputLine in;
  cyrout::Line lines[2];
  cyrout::Line* out = &lines[0];
  cyrout::Line* pending = &lines[1];
};

void Run(benchmark::State& state, const std::vector<std::string>& lines) {
  static ScanFixture f;  // static: the text buffers are large
  std::size_t bytes = 0;
  for (const std::string& l : lines) bytes += l.size();
  for (auto _ : state) {
    for (const std::string& l : lines) f.Line(l);
    benchmark::DoNotOptimize(*f.pending);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["per_byte"] =
      benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

void BM_Typical(benchmark::State& state) {
  Run(state, TypicalLines());
}
BENCHMARK(BM_Typical);

// One line of 255 bytes, each the worst of its kind for some step.
void BM_Worst(benchmark::State& state, std::string line) {
  Run(state, {line});
}
BENCHMARK_CAPTURE(BM_Worst, raw_letters, Repeat(Cp1251("абвгдежзийклмнопрстуфхцчшщъыьэюя")));
BENCHMARK_CAPTURE(BM_Worst, ascii, Repeat("plain text without any markup "));
BENCHMARK_CAPTURE(BM_Worst, backslashes, Repeat("\\"));                 // every name misses
BENCHMARK_CAPTURE(BM_Worst, dotless_i_forms, Repeat("\\\"\\i "));       // the longest names
BENCHMARK_CAPTURE(BM_Worst, control_words, Repeat("\\textbf\\dints"));  // math names refused
BENCHMARK_CAPTURE(BM_Worst, accent_pairs, Repeat("\\'A\\~n"));
BENCHMARK_CAPTURE(BM_Worst, ligature_leads, Repeat("?!?`"));
// Quotes, dashes and № as SW saves them, each written as its form: the longest growth.
BENCHMARK_CAPTURE(BM_Worst, punctuation, Repeat("\xAB\xBB\x97\xB9"));
BENCHMARK_CAPTURE(BM_Worst, quoted_words,
                  Repeat(std::string("\xAB") + Cp1251("слово") + "\xBB \x97 " + Cp1251("текст ")));
BENCHMARK_CAPTURE(BM_Worst, percents, Repeat("%"));    // joined again and again
BENCHMARK_CAPTURE(BM_Worst, long_words, Repeat("w"));  // broken at 60, no blank

}  // namespace
