// The derivation of cyrin's output name on any parameter 1, against the rule worked out
// here: the directory part unchanged, at most six characters of the file-name part before
// its first '.', "sw", then the rest from that '.' on. The first byte picks the directory
// separators (bit 0: those of Windows); parameter 1 follows it.
#include <algorithm>
#include <cstdint>
#include <string>

#include "check.h"
#include "out_name.h"

using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string_view separators = data[0] & 1 ? std::string_view("\\/:") : dos::kDirectorySeparators;
  std::string_view param1(reinterpret_cast<const char*>(data + 1), size - 1);
  cyrin::OutNameParts got = cyrin::DeriveOutName(param1, separators);

  std::size_t slash = param1.find_last_of(separators);
  std::size_t name = slash == std::string_view::npos ? 0 : slash + 1;
  std::string_view dir = param1.substr(0, name), file = param1.substr(name);
  std::size_t dot = file.find('.');
  if (dot == std::string_view::npos) dot = file.size();
  std::size_t cut = std::min<std::size_t>(dot, 6);
  std::string want = std::string(dir).append(file.substr(0, cut)).append("sw");
  want.append(file.substr(dot));

  Check(got.OutName == want, "the derived name follows the rule");
  Check(got.CutPos == name + cut + 1, "CutPos is where \"sw\" goes");
  Check(got.DotPos == name + dot + 1, "DotPos is the first '.' of the file name, or past its end");
  Check(got.OutName.substr(got.CutPos - 1, 2) == "sw", "\"sw\" stands at CutPos");
  Check(got.OutName.size() <= param1.size() + 2, "the name grows by \"sw\" at most");
  auto separators_in = [&](std::string_view s) {
    return std::count_if(s.begin(), s.end(),
                         [&](char c) { return separators.find(c) != std::string_view::npos; });
  };
  Check(separators_in(got.OutName) == separators_in(param1),
        "the output stays in the input's directory");
  return 0;
}
