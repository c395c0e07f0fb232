// cyrout's parameters, the file, the style or "?", and "y", as a user most likely meant
// them where they cannot be used as given.
#pragma once

#include <optional>

#include "command_line.h"
#include "options.h"
#include "usage.h"

namespace cyrout {

// Nothing where the parameters can be used: a file, then "?", a style that begins with [
// or {, or nothing, then "y" or nothing. Else what is wrong and, where the parameters
// can be put in their places, the parameters as meant: the file first ("cyrout ? y
// paper.tex"), a "?" before a lone "y", a bare style word in braces ("article" ->
// "{article}"), "Y" or "yes" as "y". A second file is never meant: cyrout writes one
// output a run.
std::optional<dos::ParamProblem> CheckParameters(const dos::CommandLine& params,
                                                 const dos::Options& options);

}  // namespace cyrout
