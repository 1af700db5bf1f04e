#pragma once

#include <cstdint>
#include <string>

namespace zel::cli {

enum class Format { Auto, Utf8, Ascii, Png, Svg, Pbm };

// How the text's bytes reach the library: see text/text_conversion.h.
enum class TextEncoding { Auto, Sjis, Bytes };

struct Colour {
    std::uint8_t red, green, blue;
    std::uint8_t alpha = 255;  // 255 is opaque; PNG and SVG honour it
};

inline constexpr int DEFAULT_SCALE = 8;
inline constexpr int DEFAULT_MARGIN = 4;
inline constexpr int SCALE_MAX = 32;
inline constexpr int MARGIN_MAX = 32;

struct Options {
    int level = 1;
    int version = 0;
    bool strict = false;
    int mask = -1;
    Format format = Format::Auto;
    TextEncoding encoding = TextEncoding::Auto;
    std::string outputPath;  // empty or "-" for standard output; with --batch, a name pattern
    std::string inputPath;   // -r FILE: the text is that file's bytes
    std::string batchPath;   // --batch FILE: one symbol per line ("-" for standard input)
    int scale = DEFAULT_SCALE;
    int margin = DEFAULT_MARGIN;
    Colour dark{0, 0, 0};
    Colour light{255, 255, 255};
    bool scaleGiven = false;
    bool colourGiven = false;
    bool invert = false;
    bool keepNewline = false;
    bool info = false;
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

}  // namespace zel::cli
