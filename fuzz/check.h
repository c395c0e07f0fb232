// What the fuzz targets share: a failed rule ends the run as a crash that libFuzzer keeps,
// and the text files' own line rules, kept apart from dos/ so that they can check it.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace fuzz {

inline void Check(bool ok, const char* rule) {
  if (ok) return;
  std::fprintf(stderr, "rule broken: %s\n", rule);
  std::abort();
}

// The lines of an input as the text files read them: CR, CR LF and a lone LF end a line,
// 0x1A ends the input, a last line without an end is a line; a line longer than cap bytes
// is read as several, cap bytes each but the last.
inline std::vector<std::string_view> InputLines(std::string_view in, std::size_t cap) {
  std::vector<std::string_view> lines;
  std::size_t end = in.find('\x1A');
  if (end != std::string_view::npos) in = in.substr(0, end);
  while (!in.empty()) {
    std::size_t stop = in.find_first_of("\r\n");
    std::string_view line = in.substr(0, stop);
    for (; line.size() > cap; line.remove_prefix(cap)) lines.push_back(line.substr(0, cap));
    lines.push_back(line);
    if (stop == std::string_view::npos) break;
    std::size_t next = stop + 1;
    if (in[stop] == '\r' && next < in.size() && in[next] == '\n') ++next;
    in.remove_prefix(next);
  }
  return lines;
}

// The lines of an output that the text files wrote: each must end in CR LF and hold
// neither CR nor LF itself.
inline std::vector<std::string_view> OutputLines(std::string_view out) {
  std::vector<std::string_view> lines;
  while (!out.empty()) {
    std::size_t lf = out.find('\n');
    Check(lf != std::string_view::npos, "every written line ends with CR LF");
    Check(lf >= 1 && out[lf - 1] == '\r', "every written line ends with CR LF");
    std::string_view line = out.substr(0, lf - 1);
    Check(line.find_first_of("\r\n") == std::string_view::npos, "no CR or LF inside a line");
    lines.push_back(line);
    out.remove_prefix(lf + 1);
  }
  return lines;
}

}  // namespace fuzz
