// The derivation of cyrin's output name on any parameter 1, against the rule worked out
// here: the directory part unchanged, at most six characters of the file-name part before
// its first '.' (letters where that part is UTF-8, bytes where it is not), "sw", then the
// rest from that '.' on. The first byte picks the directory separators (bit 0: those of
// Windows); parameter 1 follows it.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "check.h"
#include "out_name.h"

using fuzz::Check;

namespace {

// Where each character of s starts, when s is well-formed UTF-8: worked out by decoding, each
// code point in the range of its sequence's length, no surrogate, nothing past U+10FFFF.
bool Utf8Starts(std::string_view s, std::vector<std::size_t>& starts) {
  for (std::size_t i = 0; i < s.size();) {
    auto b = static_cast<unsigned char>(s[i]);
    std::size_t len = b < 0x80 ? 1 : b >> 5 == 6 ? 2 : b >> 4 == 14 ? 3 : b >> 3 == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) return false;
    std::uint32_t cp = len == 1 ? b : b & (0x7F >> len);
    for (std::size_t k = 1; k < len; ++k) {
      auto c = static_cast<unsigned char>(s[i + k]);
      if (c >> 6 != 2) return false;
      cp = cp << 6 | (c & 0x3F);
    }
    constexpr std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    starts.push_back(i);
    i += len;
  }
  return true;
}

}  // namespace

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
  std::vector<std::size_t> starts;
  std::size_t cut = std::min<std::size_t>(dot, 6);
  if (Utf8Starts(file, starts)) {
    auto before_dot = std::count_if(starts.begin(), starts.end(), [&](auto i) { return i < dot; });
    cut = before_dot > 6 ? starts[6] : dot;
  }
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
