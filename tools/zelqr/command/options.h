#pragma once

#include <string>

#include "command/output_types.h"
#include "render/style.h"
#include "text/text_conversion.h"

namespace zel::cli {

inline constexpr int DEFAULT_SIZE = 8;
inline constexpr int DEFAULT_MARGIN = 4;
inline constexpr int SIZE_LIMIT = 32;
inline constexpr int MARGIN_LIMIT = 32;

// --explain: what the library's stages make of the text, for people or as JSON.
enum class ExplainForm { None, Text, Json };

struct Options {
    int level = 1;
    int version = 0;
    bool strict = false;
    int mask = -1;
    const OutputType* type = nullptr;  // -t, or else settled by ResolveType
    TextEncoding encoding = TextEncoding::Auto;
    std::string outputPath;   // empty or "-" for standard output; with --batch, a name pattern
    std::string inputPath;    // -r FILE: the text is that file's bytes
    std::string batchPath;    // --batch FILE: one symbol per line ("-" for standard input)
    int size = DEFAULT_SIZE;  // pixels per module
    int margin = DEFAULT_MARGIN;
    Colour foreground{0, 0, 0};
    Colour background{255, 255, 255};
    bool sizeGiven = false;
    bool colourGiven = false;
    bool invert = false;
    bool keepNewline = false;
    bool info = false;
    ExplainForm explain = ExplainForm::None;
    bool help = false;
    bool printVersion = false;
    bool textGiven = false;  // false, or the argument "-", reads standard input
    std::string text;
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the command line was understood
};

ParseResult ParseOptions(int argc, const char* const* argv);

inline bool WritesToStdout(const Options& options) { return options.outputPath.empty() || options.outputPath == "-"; }

}  // namespace zel::cli
