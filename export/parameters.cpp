// cyrout's parameters: what stands in each place, and the places put right for a hint.
#include "parameters.h"

#include <string>
#include <vector>

namespace cyrout {
namespace {

enum class Kind { kEmpty, kQuestion, kKeep, kStyle, kWord };

// What a parameter is by its text alone. "Y" and "yes" are taken for "y", which alone
// keeps the options.
Kind KindOf(std::string_view p) {
  if (p.empty()) return Kind::kEmpty;
  if (p == "?") return Kind::kQuestion;
  if (p == "y" || p == "Y" || p == "yes" || p == "Yes" || p == "YES") return Kind::kKeep;
  if (p.front() == '[' || p.front() == '{') return Kind::kStyle;
  return Kind::kWord;
}

// A word that names a file: one of that name is here, or it reads as a file's name, with
// a folder or an extension of a few letters ("b.tex"); a style's bare word does neither.
bool NamesAFile(std::string_view p) {
  if (p.empty()) return false;
  if (dos::NameExists(p) || p.find('/') != p.npos) return true;
  const std::size_t dot = p.rfind('.');
  if (dot == p.npos || dot == 0 || p.size() - dot - 1 < 1 || p.size() - dot - 1 > 4) return false;
  for (char c : p.substr(dot + 1))
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

std::string Quoted(std::string_view p) {
  std::string q(1, '\'');
  q.append(p).push_back('\'');
  return q;
}

}  // namespace

std::optional<dos::ParamProblem> CheckParameters(const dos::CommandLine& params,
                                                 const dos::Options&) {
  const int n = params.Count();
  const Kind style = KindOf(params.Param(2));
  const bool style_fits =
      style == Kind::kEmpty || style == Kind::kQuestion || style == Kind::kStyle;
  const bool keep_fits = params.Param(3).empty() || params.Param(3) == "y";
  if (style_fits && keep_fits && n <= 3) return std::nullopt;

  // Parameter 1 is the file unless it is a "?", a "y" or a style that names no file and a
  // later parameter names one.
  const std::string_view first = params.Param(1);
  int file = 1;
  if (const Kind k = KindOf(first);
      k != Kind::kEmpty && k != Kind::kWord && !dos::NameExists(first)) {
    for (int i = 2; i <= n && file == 1; ++i)
      if (KindOf(params.Param(i)) == Kind::kWord && NamesAFile(params.Param(i))) file = i;
  }
  if (file == 1 && KindOf(first) != Kind::kEmpty && KindOf(first) != Kind::kWord &&
      !dos::NameExists(first))
    return dos::ParamProblem{"parameter 1 is the file, and no file " + Quoted(first) + " is here",
                             std::nullopt};
  // The others, each in its place: a style or "?", a "y".
  std::optional<std::string> meant_style;
  bool keep = false, clear = true;
  std::string problem;
  for (int i = 1; i <= n; ++i) {
    if (i == file) continue;
    const std::string_view p = params.Param(i);
    switch (KindOf(p)) {
      case Kind::kEmpty:
        break;
      case Kind::kKeep:
        clear = clear && !keep;
        keep = true;
        break;
      case Kind::kWord:
        if (NamesAFile(p)) {
          return dos::ParamProblem{
              Quoted(p) + " is a second file: cyrout converts one file a run, into one output",
              std::nullopt};
        }
        [[fallthrough]];
      case Kind::kQuestion:
      case Kind::kStyle:
        clear = clear && !meant_style;
        meant_style = std::string(p);
        if (KindOf(p) == Kind::kWord) meant_style->insert(0, 1, '{').push_back('}');
        break;
    }
  }
  if (file != 1) {
    problem = "the file comes first, then the style or '?', then y";
  } else if (!style_fits) {
    problem = "style " + Quoted(params.Param(2)) + " must be '?' or begin with [ or {";
  } else if (!keep_fits) {
    problem = "parameter 3 must be y or nothing, not " + Quoted(params.Param(3));
  } else {
    problem = "too many parameters: " + Quoted(params.Param(4));
  }
  if (!clear) return dos::ParamProblem{problem, std::nullopt};
  std::vector<std::string> meant{std::string(params.Param(file))};
  if (meant_style || keep) meant.push_back(meant_style.value_or("?"));
  if (keep) meant.emplace_back("y");
  return dos::ParamProblem{problem, meant};
}

}  // namespace cyrout
