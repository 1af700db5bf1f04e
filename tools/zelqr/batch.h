#pragma once

#include <string>
#include <vector>

#include "command/options.h"

namespace zel::cli {

// An output name with one line-number field: "labels/%05d.png" names line 7 "labels/00007.png".
struct NamePattern {
    std::string before;
    std::string after;
    int width = 0;         // at least this many digits
    bool zeroPad = false;  // pad with zeros rather than spaces
};

// Reads -o's pattern: exactly one %d, %Nd or %0Nd field (N up to 20), and %% for a percent sign.
// Returns an error message, empty on success.
std::string ParseNamePattern(const std::string& text, NamePattern& pattern);

std::string NameForLine(const NamePattern& pattern, long line);

// The lines of a batch file, without their line breaks (LF or CR LF); a last line without one
// still counts, and a final line break makes no empty line after it.
std::vector<std::string> SplitLines(const std::string& bytes);

// --batch: one symbol per line, each written to its own file. A line that cannot be encoded
// gets one error line and the rest go on; an output that cannot be written stops the batch.
int RunBatch(const Options& options);

}  // namespace zel::cli
