// The name of the import filter's output file, made from parameter 1.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "disk_file.h"

namespace cyrin {

// OutName with the two positions of its derivation, in bytes counted from 1 in parameter 1.
struct OutNameParts {
  std::string OutName;
  std::size_t CutPos;  // where "sw" goes
  std::size_t DotPos;  // the first '.' at or after CutPos, or one past the end of the name
};

// Keeps at most six characters of the file-name part (what follows the last of separators) before
// its first '.', puts "sw" after them and keeps the rest from that '.' on; a name without
// '.' keeps at most six characters and ends in "sw". The directory part stays in front
// unchanged, and nothing is cut at any length. A character is a letter of UTF-8 where the
// file-name part is well-formed UTF-8 throughout, and a byte where it is not.
OutNameParts DeriveOutName(std::string_view param1,
                           std::string_view separators = dos::kDirectorySeparators);

}  // namespace cyrin
