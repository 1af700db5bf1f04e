#pragma once

#include <string>

#include "command/options.h"

namespace zel::cli {

// Settles the output type when -t gave none: from the output file's extension (PNG without one,
// and for "-o -"), or, without -o, a drawing, one that reads on any background when standard
// output is a terminal that takes colour. Then refuses a type this build cannot make, binary
// output to a terminal, and options that the type would ignore. Returns an error message,
// empty when all is well.
std::string ResolveType(Options& options, bool stdoutIsTerminal, bool terminalTakesColour = false);

// Refuses a drawing beyond MODULES_ACROSS_LIMIT or PIXELS_ACROSS_LIMIT for a symbol of
// `symbolSize` modules, which -s and -m, taken as large as qrencode takes them, can ask for.
std::string CheckDrawingSize(const Options& options, int symbolSize);

// A warning when the foreground colour is not darker than the background one, which many
// readers cannot read; empty otherwise.
std::string DescribeColourProblem(const Options& options);

}  // namespace zel::cli
