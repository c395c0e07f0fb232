// The names of a book: which references stay inside the master's folder, how a name is
// spelt on disk and on the screen, and the name that each file gets in DIR.
#pragma once

#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cyrout {

// A name as written that leaves the master's folder: from the root or a drive, or through
// a ".." part ("\" a separator as "/", as on DOS).
enum class Leaves { kNo, kFromRoot, kThroughParent };
Leaves LeavesFolder(std::string_view name);

// The name without its "./" parts and doubled separators.
std::string Tidy(std::string_view name);
// The extension of name's last part, with its dot, or empty.
std::string_view ExtensionOf(std::string_view name);
// True when a and b differ at most in the case of ASCII letters.
bool SameLetters(std::string_view a, std::string_view b);

// The spellings under which a name may be on disk, the name as written first: a UTF-8
// name also as SW's CP1251 bytes (where it has every letter); SW's bytes also as UTF-8,
// read as CP1251, then as Latin-1, which is how SW itself takes a byte past ASCII.
std::vector<std::string> Spellings(std::string_view name, bool utf8);
// A name as text for the screen, in UTF-8: a name that is UTF-8 as it is, else SW's bytes
// read as CP1251; a control byte (a NUL, say) as "?".
std::string ShownName(std::string_view name);

// Paths of the sources, "/" their separator.
bool Inside(std::string_view path, std::string_view root);  // path is root or lies in it
std::string Parent(std::string_view path);                  // "." for a name of one part
std::string LastPart(std::string_view path);
std::string Join(std::string_view folder, std::string_view name);

// The names given in DIR. Each is one that TeX reads in every output form (ASCII letters,
// digits, "-", "." and "/"), each part at most kPartLimit bytes, and each unique in DIR as
// a file and as a folder and without regard to case, so that the book unpacks whole on a
// file system that ignores case. A name given to a file is given to it again.
class BookNames {
 public:
  static constexpr std::size_t kPartLimit = 255;  // bytes a part, as file systems allow

  // The name is taken by the file real (empty for one of the book's own, the manifest).
  void Reserve(std::string_view name, std::string_view real);
  // The name for base and its forms (the extensions tried after it, one real file each):
  // base itself where TeX reads it and it is free, else a name that TeX reads, shortened
  // where a part is too long, and numbered ("chapter-2") until it is free. stand_in names a
  // part that has no letter of its own ("Глава_2" becomes "chapter-2").
  std::string Claim(std::string_view base, std::span<const std::string_view> forms,
                    std::string_view stand_in, std::span<const std::string> reals);

 private:
  bool FreeFile(const std::string& name, const std::string& real) const;
  void Take(const std::string& name, const std::string& real);

  std::map<std::string, std::string> files_;  // each name folded to lower case, its file
  std::set<std::string> folders_;             // each folder of a name, folded
};

}  // namespace cyrout
