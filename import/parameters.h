// cyrin's parameters: the files to convert, each into a copy named after it.
#pragma once

#include <optional>

#include "command_line.h"
#include "options.h"
#include "usage.h"

namespace cyrin {

// Nothing where the files can be converted one after the other. Else what is wrong: -o
// with more than one file, a copy that would be written over another file of the command
// (two inputs that give the same name, a copy named like another input), the standard
// input (an empty name) among several files, and cyrout's parameters ("?", "y", a style),
// which name no file here: the command without them is the one meant.
std::optional<dos::ParamProblem> CheckParameters(const dos::CommandLine& params,
                                                 const dos::Options& options);

}  // namespace cyrin
