#pragma once

#include <string>

#include "command/output_types.h"
#include "render/style.h"
#include "text/text_conversion.h"

namespace zel::cli {

// qrencode's defaults, so that its command lines make the same pictures.
inline constexpr int DEFAULT_SIZE = 3;
inline constexpr int DEFAULT_MARGIN = 4;
// The drawing's bounds, checked once the symbol's size is known: text and the modules of a
// picture at most MODULES_ACROSS_LIMIT across with the margin, a picture PIXELS_ACROSS_LIMIT.
inline constexpr int MODULES_ACROSS_LIMIT = 1000;
inline constexpr int PIXELS_ACROSS_LIMIT = 10000;

// --explain: what the library's stages make of the text, for people or as JSON.
enum class ExplainForm { None, Text, Json };

struct Options {
    int level = 0;  // L
    int version = 0;
    bool strict = false;
    int mask = -1;
    const OutputType* type = nullptr;            // -t, or else settled by ResolveType
    TextEncoding encoding = TextEncoding::Auto;  // -8 is -e bytes
    bool eci = false;                            // UTF-8 text after the ECI designator of UTF-8
    std::string outputPath;                      // empty or "-" for standard output; with --batch, a name pattern
    std::string inputPath;                       // -r FILE: the text is that file's bytes
    std::string batchPath;                       // --batch FILE: one symbol per line ("-" for standard input)
    int jobs = 1;                                // -j N: the batch's lines spread over N worker processes
    int size = DEFAULT_SIZE;                     // pixels per module
    int margin = DEFAULT_MARGIN;
    int dpi = DEFAULT_DPI;  // -d; 0 records no resolution
    Colour foreground{0, 0, 0};
    Colour background{255, 255, 255};
    bool typeGiven = false;
    bool sizeGiven = false;
    bool colourGiven = false;
    bool dpiGiven = false;
    bool invert = false;
    bool ignoreCase = false;  // -i: a to z upper-cased, as qrencode's --ignorecase
    bool svgInline = false;   // SVG without its XML declaration, to go inside HTML
    bool keepNewline = false;
    bool info = false;
    bool verbose = false;  // --info's line on standard error, with notes on the options that change nothing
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

// No -o: the symbol is drawn on standard output. "-o -" writes a file's type there, PNG by default.
inline bool WritesToStdout(const Options& options) { return options.outputPath.empty() || options.outputPath == "-"; }

}  // namespace zel::cli
