#pragma once

#include <string>

#include "command/options.h"

namespace zel::cli {

// An output name with one field: "labels/%05d.png" names line 7 "labels/00007.png", and
// "labels/%s.png" names the line "front<TAB>TEXT" "labels/front.png".
struct NamePattern {
    std::string before;
    std::string after;
    int width = 0;         // at least this many digits
    bool zeroPad = false;  // pad with zeros rather than spaces
    bool byName = false;   // %s: each line is NAME<TAB>TEXT and NAME fills the field
};

// Reads -o's pattern: exactly one %d, %Nd or %0Nd field (N up to 20) or one %s, and %% for a
// percent sign. Returns an error message, empty on success.
std::string ParseNamePattern(const std::string& text, NamePattern& pattern);

// The file for line `line`, or with a %s pattern for the name `name`.
std::string NameForLine(const NamePattern& pattern, long line, const std::string& name = "");

// Splits a NAME<TAB>TEXT line. The name is one file name of at most 200 bytes inside the
// pattern's folder: no '/' or '\', no leading '.', no control character. Returns an error
// message, empty on success.
std::string SplitNamedLine(const std::string& line, std::string& name, std::string& text);

// --batch: one symbol per line, each written to its own file, the lines read one at a time. A
// line's own fault gets one error line and the rest go on: a text that cannot be encoded, a name
// that an earlier line took (%s), a name too long, a folder or a terminal where the file should
// be. What would fail every other line too stops the batch: a folder that cannot be made or takes
// no file, a full disk or quota, a read-only file system, a failing disk, the batch's own input
// as an output. An empty last line is no line.
int RunBatch(const Options& options);

}  // namespace zel::cli
