// The folder to write into: what its platform forms share.
#include "out_folder.h"

#include "disk_file.h"

namespace dos {

std::vector<std::string> OutFolder::Parts(std::string_view name) {
  std::vector<std::string> parts;
  if (name.empty() || name.find_first_of(std::string_view("\0\\", 2)) != name.npos) return {};
  for (std::size_t start = 0;;) {
    const std::size_t slash = name.find('/', start);
    const std::string_view part = name.substr(start, slash - start);
    if (part.empty() || part == "." || part == "..") return {};
    parts.emplace_back(part);
    if (slash == name.npos) return parts;
    start = slash + 1;
  }
}

std::string OutFolder::NewName(int slot) {
  return std::string(kNewPrefix) + std::to_string(slot + 1);
}

std::string OutFolder::Shown(std::string_view name) const {
  if (path_.empty() || kDirectorySeparators.find(path_.back()) != std::string_view::npos)
    return path_ + std::string(name);
  return path_ + "/" + std::string(name);
}

}  // namespace dos
