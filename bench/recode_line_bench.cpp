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
  for (auto _ : state) {
    for (const std::string& l : lines) {
      cyrin::Line out = cyrin::RecodeLine(dos::AsBytes(l));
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
// Every byte a form of five bytes: the cut at 100 comes after 20 of them.
BENCHMARK_CAPTURE(BM_Line, five_byte_forms, std::string(100, '\x9E'));
// Two-byte forms throughout, cut at the 50th.
BENCHMARK_CAPTURE(BM_Line, two_byte_forms, std::string(100, '\xE7'));
// Single bytes up to the last, then a form that crosses byte 100.
BENCHMARK_CAPTURE(BM_Line, cut_at_the_end, std::string(98, 'a') + "\x9E\xA0");

}  // namespace
