// The derivation of OutName from parameter 1.
#include "out_name.h"

#include <utility>

namespace cyrin {
namespace {

// The well-formed UTF-8 sequences by their first byte: how long the sequence is and the
// range of its second byte (the others are 0x80..0xBF). The narrow second ranges keep out
// overlong forms, surrogates and code points above U+10FFFF.
struct Lead {
  unsigned char first_lo, first_hi;
  unsigned char length;
  unsigned char second_lo, second_hi;
};
constexpr Lead kLeads[] = {
    {0x00, 0x7F, 1, 0, 0},       {0xC2, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF},
    {0xE1, 0xEC, 3, 0x80, 0xBF}, {0xED, 0xED, 3, 0x80, 0x9F}, {0xEE, 0xEF, 3, 0x80, 0xBF},
    {0xF0, 0xF0, 4, 0x90, 0xBF}, {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F},
};

// The length of the well-formed UTF-8 sequence at the start of s, or 0.
std::size_t SequenceLength(std::string_view s) {
  auto first = static_cast<unsigned char>(s[0]);
  for (const Lead& lead : kLeads) {
    if (first < lead.first_lo || first > lead.first_hi) continue;
    if (s.size() < lead.length) return 0;
    for (std::size_t i = 1; i < lead.length; ++i) {
      auto b = static_cast<unsigned char>(s[i]);
      unsigned char lo = i == 1 ? lead.second_lo : 0x80, hi = i == 1 ? lead.second_hi : 0xBF;
      if (b < lo || b > hi) return 0;
    }
    return lead.length;
  }
  return 0;
}

bool IsUtf8(std::string_view s) {
  for (std::size_t n; !s.empty(); s.remove_prefix(n))
    if ((n = SequenceLength(s)) == 0) return false;
  return true;
}

}  // namespace

OutNameParts DeriveOutName(std::string_view param1, std::string_view separators) {
  // Only the file-name part is looked at: a '.' or the six-character limit in a directory
  // name would put the output into another directory, or into none.
  std::size_t name = param1.find_last_of(separators) + 1;  // 0 when there is no directory part
  std::string_view file = param1.substr(name);

  // Six characters: letters of a UTF-8 name are never cut in half; any other name is bytes.
  bool utf8 = IsUtf8(file);
  std::size_t cut = 0;
  for (int characters = 0; characters != 6 && cut != file.size() && file[cut] != '.'; ++characters)
    cut += utf8 ? SequenceLength(file.substr(cut)) : 1;
  std::size_t dot = file.find('.', cut);
  if (dot == std::string_view::npos) dot = file.size();

  std::string out;
  out.reserve(param1.size() + 2);
  out.append(param1.substr(0, name + cut)).append("sw").append(file.substr(dot));
  return {std::move(out), name + cut + 1, name + dot + 1};
}

}  // namespace cyrin
