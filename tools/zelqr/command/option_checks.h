#pragma once

#include <string>
#include <vector>

#include "command/options.h"

namespace zel::cli {

// Settles the output type when -t gave none: from the output file's extension (PNG without one,
// for "-o -" and, as qrencode writes, for an extension of no type), or, without -o, a drawing,
// one that reads on any background when standard output is a terminal that takes colour. Then
// refuses a type this build cannot make, binary output to a terminal, and --invert where the
// type has no other modules to draw. Returns an error message, empty when all is well.
std::string ResolveType(Options& options, bool stdoutIsTerminal, bool terminalTakesColour = false);

// A warning when the file named by -o gets PNG although its extension says otherwise (.jpg);
// empty when the name and the type agree.
std::string DescribeFileType(const Options& options);

// For --verbose: one note for each option given that changes nothing in the type, as -s in
// text or -d in EPS, which qrencode takes and ignores too, and --strict-version without -v.
std::vector<std::string> DescribeIgnoredOptions(const Options& options);

// Refuses a drawing beyond MODULES_ACROSS_LIMIT or PIXELS_ACROSS_LIMIT for a symbol of
// `symbolSize` modules, which -s and -m, taken as large as qrencode takes them, can ask for.
std::string CheckDrawingSize(const Options& options, int symbolSize);

// A warning when a text drawing of a symbol of `symbolSize` modules is wider than the terminal's
// `columns`: its lines wrap and it does not read. Empty when it fits, for a picture and for a
// terminal of unknown width (0 columns).
std::string DescribeTerminalWidth(const Options& options, int symbolSize, int columns);

// A warning when the foreground colour is not darker than the background one, which many
// readers cannot read, in a type that draws those colours; empty otherwise.
std::string DescribeColourProblem(const Options& options);

}  // namespace zel::cli
