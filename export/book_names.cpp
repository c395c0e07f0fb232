// The name rules of a book: the folder's boundary as a name shows it, the spellings of a
// name on disk and on the screen, and the names in DIR.
#include "book_names.h"

#include <algorithm>

#include "code_pages.h"
#include "utf8.h"

namespace cyrout {
namespace {

using dos::Byte;

// The stand-in numbers take "-" and at most ten digits; a part is cut to leave room.
constexpr std::size_t kNumberRoom = 11;

constexpr bool IsLetter(Byte c) {
  return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
}

// A byte that TeX reads in a file name whatever the output's form: letters, digits and
// "-", "." and the folder separator; TeX's specials, blanks and every byte past ASCII are
// not.
constexpr bool IsNameByte(Byte c) {
  return (c >= '0' && c <= '9') || IsLetter(c) || c == '-' || c == '.' || c == '/';
}
bool TexReadsName(std::string_view name) {
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return IsNameByte(static_cast<Byte>(c)); });
}

// A name that TeX reads in place of name: each run of other bytes becomes one "-", and a
// part left with no letter is named by stand_in.
std::string ReadableName(std::string_view name, std::string_view stand_in) {
  std::string out, part;
  bool letter = false;
  auto end_part = [&] {
    while (!part.empty() && part.back() == '-') part.pop_back();
    while (!part.empty() && part.front() == '-') part.erase(0, 1);
    if (!letter) part = part.empty() ? std::string(stand_in) : std::string(stand_in) + "-" + part;
    out += part;
    part.clear();
    letter = false;
  };
  for (char c : name) {
    const Byte b = static_cast<Byte>(c);
    if (c == '/') {
      end_part();
      out += '/';
    } else if (IsNameByte(b)) {
      part += c;
      letter = letter || IsLetter(b);
    } else if (part.empty() || part.back() != '-') {
      part += '-';
    }
  }
  end_part();
  return out;
}

std::string Folded(std::string_view name) {
  std::string folded(name);
  for (char& c : folded)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c | 0x20);
  return folded;
}

// name with "-n" before its extension (a folder's part: at its end).
std::string Numbered(std::string_view name, int n, bool folder) {
  const std::string_view ext = folder ? std::string_view() : ExtensionOf(name);
  return std::string(name.substr(0, name.size() - ext.size())) + "-" + std::to_string(n) +
         std::string(ext);
}

// A part cut to room bytes, its extension kept where it is short: what is cut is never
// the half of a character, since the part is ASCII.
std::string Fitted(std::string_view part, std::size_t room, bool folder) {
  if (part.size() <= room) return std::string(part);
  std::string_view ext = folder ? std::string_view() : ExtensionOf(part);
  if (ext.size() > room / 2) ext = {};
  std::string stem(part.substr(0, room - ext.size()));
  while (stem.size() > 1 && (stem.back() == '-' || stem.back() == '.')) stem.pop_back();
  return stem + std::string(ext);
}

void AppendUtf8(std::string& out, char32_t cp) {
  Byte bytes[4];
  out.append(reinterpret_cast<const char*>(bytes), dos::EncodeUtf8(cp, bytes));
}

// The character of an 8-bit byte, as CP1251 or as Latin-1 reads it.
char32_t Cp1251(Byte b) {
  return dos::Cp1251ToUnicode(b);
}
char32_t Latin1(Byte b) {
  return b;
}

bool IsUtf8(std::string_view s) {
  const Byte* p = reinterpret_cast<const Byte*>(s.data());
  for (std::size_t i = 0; i < s.size();) {
    const dos::Utf8Char c = dos::DecodeUtf8(p + i, s.size() - i);
    if (c.size == 0) return false;
    i += c.size;
  }
  return true;
}

}  // namespace

Leaves LeavesFolder(std::string_view name) {
  if (!name.empty() && (name[0] == '/' || name[0] == '\\')) return Leaves::kFromRoot;
  if (name.size() > 1 && name[1] == ':') return Leaves::kFromRoot;
  for (std::size_t start = 0; start <= name.size();) {
    std::size_t end = name.find_first_of("/\\", start);
    if (end == name.npos) end = name.size();
    if (name.substr(start, end - start) == "..") return Leaves::kThroughParent;
    start = end + 1;
  }
  return Leaves::kNo;
}

std::string Tidy(std::string_view name) {
  std::string out;
  for (std::size_t start = 0; start <= name.size();) {
    std::size_t end = name.find('/', start);
    if (end == name.npos) end = name.size();
    const std::string_view part = name.substr(start, end - start);
    if (!part.empty() && part != ".") {
      if (!out.empty()) out += '/';
      out += part;
    }
    start = end + 1;
  }
  return out;
}

std::string_view ExtensionOf(std::string_view name) {
  const std::size_t slash = name.rfind('/'), dot = name.rfind('.');
  if (dot == name.npos || (slash != name.npos && dot < slash) || dot == 0 ||
      (slash != name.npos && dot == slash + 1))
    return {};
  return name.substr(dot);
}

bool SameLetters(std::string_view a, std::string_view b) {
  return Folded(a) == Folded(b);
}

std::vector<std::string> Spellings(std::string_view name, bool utf8) {
  std::vector<std::string> spellings{std::string(name)};
  const auto add = [&](std::string s) {
    if (!s.empty() && std::find(spellings.begin(), spellings.end(), s) == spellings.end())
      spellings.push_back(std::move(s));
  };
  if (std::all_of(name.begin(), name.end(), [](char c) { return static_cast<Byte>(c) < 0x80; }))
    return spellings;
  if (utf8) {
    std::string sw;
    const Byte* p = reinterpret_cast<const Byte*>(name.data());
    for (std::size_t i = 0; i < name.size();) {
      const dos::Utf8Char c = dos::DecodeUtf8(p + i, name.size() - i);
      const int b = c.size ? dos::UnicodeToCp1251(c.cp) : -1;
      if (b < 0) return spellings;  // no such letter in SW's codes
      sw += static_cast<char>(b);
      i += c.size;
    }
    add(std::move(sw));
    return spellings;
  }
  for (char32_t (*reading)(Byte) : {Cp1251, Latin1}) {
    std::string text;
    for (char c : name) AppendUtf8(text, reading(static_cast<Byte>(c)));
    add(std::move(text));
  }
  return spellings;
}

std::string ShownName(std::string_view name) {
  const bool utf8 = IsUtf8(name);
  std::string shown;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const Byte b = static_cast<Byte>(name[i]);
    if (b < 0x20 || b == 0x7F) {
      shown += '?';
    } else if (b < 0x80 || utf8) {
      shown += name[i];
    } else {
      AppendUtf8(shown, Cp1251(b));
    }
  }
  return shown;
}

bool Inside(std::string_view path, std::string_view root) {
  if (root == "/") return !path.empty() && path[0] == '/';
  return path == root || (path.substr(0, root.size()) == root && path.size() > root.size() &&
                          path[root.size()] == '/');
}

std::string Parent(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == path.npos) return ".";
  return slash == 0 ? "/" : std::string(path.substr(0, slash));
}

std::string LastPart(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return std::string(slash == path.npos ? path : path.substr(slash + 1));
}

std::string Join(std::string_view folder, std::string_view name) {
  if (folder.empty() || folder.back() == '/') return std::string(folder) + std::string(name);
  return std::string(folder) + "/" + std::string(name);
}

void BookNames::Reserve(std::string_view name, std::string_view real) {
  Take(std::string(name), std::string(real));
}

bool BookNames::FreeFile(const std::string& name, const std::string& real) const {
  const std::string folded = Folded(name);
  const auto it = files_.find(folded);
  return (it == files_.end() || it->second == real) && !folders_.count(folded);
}

void BookNames::Take(const std::string& name, const std::string& real) {
  const std::string folded = Folded(name);
  files_[folded] = real;
  for (std::size_t slash = folded.find('/'); slash != folded.npos;
       slash = folded.find('/', slash + 1))
    folders_.insert(folded.substr(0, slash));
}

std::string BookNames::Claim(std::string_view base, std::span<const std::string_view> forms,
                             std::string_view stand_in, std::span<const std::string> reals) {
  const std::string readable =
      TexReadsName(base) ? std::string(base) : ReadableName(base, stand_in);
  std::size_t longest_form = 0;
  for (std::string_view form : forms) longest_form = std::max(longest_form, form.size());

  // Each folder on the way: the first of its numbered names that no file has.
  std::string folder;
  std::size_t start = 0;
  for (std::size_t slash; (slash = readable.find('/', start)) != readable.npos; start = slash + 1) {
    const std::string part =
        Fitted(readable.substr(start, slash - start), kPartLimit - kNumberRoom, true);
    for (int n = 1;; ++n) {
      const std::string path = folder + (n == 1 ? part : Numbered(part, n, true));
      if (!files_.count(Folded(path))) {
        folder = path + "/";
        break;
      }
    }
  }
  // The file: the first of its numbered names that is free in every form.
  const std::string last =
      Fitted(readable.substr(start), kPartLimit - kNumberRoom - longest_form, false);
  for (int n = 1;; ++n) {
    const std::string name = folder + (n == 1 ? last : Numbered(last, n, false));
    bool free = true;
    for (std::size_t i = 0; i < forms.size() && free; ++i)
      free = FreeFile(name + std::string(forms[i]), reals[i]);
    if (!free) continue;
    for (std::size_t i = 0; i < forms.size(); ++i) Take(name + std::string(forms[i]), reals[i]);
    return name;
  }
}

}  // namespace cyrout
