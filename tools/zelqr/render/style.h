#pragma once

#include <cstdint>

namespace zel::cli {

struct Colour {
    std::uint8_t red, green, blue;
    std::uint8_t alpha = 255;  // 255 is opaque; PNG and SVG honour it
};

// qrencode's resolution, which its PNG and SVG record when -d gives none.
inline constexpr int DEFAULT_DPI = 72;

// How a symbol is drawn. Each renderer reads what its output type has: text the margin and
// `invert`, pictures the margin, the size and the two colours, PNG and SVG the resolution.
struct RenderStyle {
    int margin = 0;  // quiet zone in modules
    int size = 1;    // pixels per module
    Colour foreground{0, 0, 0};
    Colour background{255, 255, 255};
    bool invert = false;     // text: draw the dark modules rather than the light ones
    int dpi = DEFAULT_DPI;   // PNG's pHYs chunk and SVG's size in centimetres; 0 for none
    bool svgInline = false;  // SVG: no XML declaration, for a document that holds the svg element
};

}  // namespace zel::cli
