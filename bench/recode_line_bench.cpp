// The import filter's RecodeLine in ns per input byte, on typical and on worst-case lines.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "cp866.h"
#include "recode_line.h"

namespace {

// The program's own compile-time CP866 texts, as strings for the benchmark's lines.
std::string Str(dos::Bytes b) {
  return std::string(dos::AsChars(b));
}

void Run(benchmark::State& state, const std::vector<std::string>& lines) {
  std::size_t bytes = 0;
  for (const std::string& l : lines) bytes += l.size();
  static cyrin::Line out;  // the driver keeps its lines for the whole run, as here
  for (auto _ : state) {
    for (const std::string& l : lines) {
      cyrin::RecodeLine(reinterpret_cast<const dos::Byte*>(l.data()), l.size(), out);
      benchmark::DoNotOptimize(out);
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["per_byte"] =
      benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

void BM_Typical(benchmark::State& state) {
  Run(state, {
                 Str(dos::Cp866(u8"Уважаемый Юрий Петрович! Высылаю Вам черновик статьи о")),
                 Str(dos::Cp866(u8"стационарной теплопроводности в тонком стержне, 12 страниц.")),
                 "",
                 Str(dos::Cp866(u8"С уважением, А. В. Юрьев.")),
                 Str(dos::Cp866(u8"Москва, 5.3.1998")),
             });
}
BENCHMARK(BM_Typical);

void BM_Line(benchmark::State& state, std::string line) {
  Run(state, {line});
}
BENCHMARK_CAPTURE(BM_Line, ascii, std::string(100, 'a'));
BENCHMARK_CAPTURE(
    BM_Line, letters,
    Str(dos::Cp866(u8"абвгдежзийклмнопрстуфхцшщъыьэяАБВГДЕЖЗИЙКЛМНОПРСТУФХЦШЩЪЫЬЭЯ"
                   u8"абвгдежзийклмнопрстуфхцшщъыьэяАБВГДЕЖЗИЙКЛМНОПРСТУФХЦШЩЪЫЬЭЯ")));
// Every byte a form of five bytes.
BENCHMARK_CAPTURE(BM_Line, five_byte_forms, std::string(100, '\x9E'));
// Two-byte forms throughout.
BENCHMARK_CAPTURE(BM_Line, two_byte_forms, std::string(100, '\xE7'));
// A line of a box-drawn table: every sign leaves the block.
BENCHMARK_CAPTURE(BM_Line, drawn_table, [] {
  std::string s = "\xBA";
  for (int i = 0; i < 6; ++i) s += " \xAD\xAE\xA5\xAB\xA8\xE6\xA0 \xB3  12,5 \xB3";
  return s;
}());
// A paragraph of 1,600 bytes, as SW writes one.
BENCHMARK_CAPTURE(BM_Line, paragraph, [] {
  std::string s;
  while (s.size() < 1600) s += Str(dos::Cp866(u8"Пусть функция f непрерывна на отрезке, тогда "));
  return s;
}());

}  // namespace
