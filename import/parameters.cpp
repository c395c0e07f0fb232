// cyrin's files: each converted in turn, none written over another.
#include "parameters.h"

#include <string>
#include <vector>

#include "out_name.h"

namespace cyrin {
namespace {

std::string Quoted(std::string_view p) {
  std::string q(1, '\'');
  q.append(p).push_back('\'');
  return q;
}

// A parameter of cyrout's, which a user of both may give cyrin too.
bool CyroutParameter(std::string_view p) {
  return p == "?" || p == "y" || (!p.empty() && (p.front() == '[' || p.front() == '{'));
}

}  // namespace

std::optional<dos::ParamProblem> CheckParameters(const dos::CommandLine& params,
                                                 const dos::Options& options) {
  std::vector<std::string> files;
  std::string foreign;
  for (std::string_view p : params.All()) {
    if (CyroutParameter(p) && !dos::NameExists(p)) {
      if (foreign.empty()) foreign = std::string(p);
    } else {
      files.emplace_back(p);
    }
  }
  if (!foreign.empty()) {
    return dos::ParamProblem{Quoted(foreign) +
                                 " is no file here: cyrin takes files alone (a style, ? and y "
                                 "are cyrout's)",
                             files};
  }
  const int n = params.Count();
  if (n <= 1) return std::nullopt;
  if (options.output)
    return dos::ParamProblem{"-o names one output, and " + std::to_string(n) + " files are given",
                             std::nullopt};
  std::vector<std::string> outs;
  for (const std::string& f : files) {
    if (f.empty())
      return dos::ParamProblem{"the standard input (an empty name) cannot be one of several files",
                               std::nullopt};
    outs.push_back(DeriveOutName(f).OutName);
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    for (std::size_t j = 0; j < files.size(); ++j) {
      if (j > i && dos::SameFile(outs[i], outs[j])) {
        return dos::ParamProblem{Quoted(files[i]) + " and " + Quoted(files[j]) +
                                     " would both be copied into " + Quoted(outs[i]),
                                 std::nullopt};
      }
      if (i != j && dos::SameFile(outs[i], files[j])) {
        return dos::ParamProblem{"the copy of " + Quoted(files[i]) + ", " + Quoted(outs[i]) +
                                     ", would be written over the input " + Quoted(files[j]),
                                 std::nullopt};
      }
    }
  }
  return std::nullopt;
}

}  // namespace cyrin
