// The derivation of OutName from parameter 1.
#include "out_name.h"

#include <utility>

namespace cyrin {

OutNameParts DeriveOutName(std::string_view param1, std::string_view separators) {
  // Only the file-name part is looked at: a '.' or the six-character limit in a directory
  // name would put the output into another directory, or into none.
  std::size_t name = param1.find_last_of(separators) + 1;  // 0 when there is no directory part
  std::string_view file = param1.substr(name);

  std::size_t cut = 0;
  while (cut != 6 && cut != file.size() && file[cut] != '.') ++cut;
  std::size_t dot = file.find('.', cut);
  if (dot == std::string_view::npos) dot = file.size();

  std::string out;
  out.reserve(param1.size() + 2);
  out.append(param1.substr(0, name + cut)).append("sw").append(file.substr(dot));
  return {std::move(out), name + cut + 1, name + dot + 1};
}

}  // namespace cyrin
