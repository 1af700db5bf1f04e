#pragma once

#include <string>

#include "command/options.h"

namespace zel::cli {

// Settles the output type when -t gave none: from the output file's extension, or text when
// writing to standard output. Then refuses a type this build cannot make, binary output to a
// terminal, and options that the type would ignore. Returns an error message, empty when all
// is well.
std::string ResolveType(Options& options, bool stdoutIsTerminal);

// A warning when the foreground colour is not darker than the background one, which many
// readers cannot read; empty otherwise.
std::string DescribeColourProblem(const Options& options);

}  // namespace zel::cli
