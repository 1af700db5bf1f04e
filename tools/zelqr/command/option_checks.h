#pragma once

#include <string>

#include "command/options.h"

namespace zel::cli {

// Settles Format::Auto from the output file's extension, or text when writing to standard
// output, then rejects options that the chosen format would ignore and binary output to a
// terminal. Returns an error message, empty when all is well.
std::string ResolveFormat(Options& options, bool stdoutIsTerminal);

bool WritesToStdout(const Options& options);

// A warning when the dark colour is not darker than the light one, which many readers cannot
// read; empty otherwise.
std::string DescribeColourProblem(const Options& options);
const char* FormatName(Format format);

}  // namespace zel::cli
