#include "render/renderers.h"

#include <cstdio>
#include <initializer_list>
#include <string_view>

namespace zel::cli {

namespace {

// Appends in place: chains of + build temporaries, in which GCC 12 at -O3 sees false overlaps.
void Append(std::string& out, std::initializer_list<std::string_view> parts) {
    for (std::string_view part : parts) out += part;
}

// The fill attribute and, for a colour that is not opaque, its opacity.
std::string Fill(Colour colour) {
    char text[48];
    const int length =
        std::snprintf(text, sizeof text, "fill=\"#%02x%02x%02x\"", colour.red, colour.green, colour.blue);
    if (colour.alpha != 255)
        std::snprintf(text + length, sizeof text - length, " fill-opacity=\"%.3g\"", colour.alpha / 255.0);
    return text;
}

// Each horizontal run of dark modules becomes one closed rectangle of the path.
std::string PathData(const Symbol& symbol, int margin) {
    std::string data;
    for (int y = 0; y < symbol.size; ++y) {
        for (int x = 0; x < symbol.size;) {
            if (!IsDark(symbol, x, y)) {
                ++x;
                continue;
            }
            int run = 1;
            while (IsDark(symbol, x + run, y)) ++run;
            const std::string width = std::to_string(run);
            Append(data,
                   {"M", std::to_string(x + margin), ",", std::to_string(y + margin), "h", width, "v1h-", width, "z"});
            x += run;
        }
    }
    return data;
}

// qrencode's size: the picture's pixels at `dpi` dots per inch, in centimetres, so that SVG
// prints as large as the PNG of the same options. Without a resolution (0) the size is in
// pixels, as a PNG without pHYs shows.
std::string Side(int pixels, int dpi) {
    if (dpi <= 0) return std::to_string(pixels);
    char text[32];
    std::snprintf(text, sizeof text, "%.2fcm", pixels / static_cast<double>(dpi) * 2.54);
    return text;
}

}  // namespace

std::string RenderSvg(const Symbol& symbol, const RenderStyle& style) {
    const std::string extent = std::to_string(symbol.size + 2 * style.margin);
    const std::string side = Side((symbol.size + 2 * style.margin) * style.size, style.dpi);
    std::string svg;
    if (!style.svgInline) svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    Append(svg, {"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"", side, "\" height=\"", side, "\" viewBox=\"0 0 ",
                 extent, " ", extent, "\" shape-rendering=\"crispEdges\">\n"});
    Append(svg, {"<rect width=\"", extent, "\" height=\"", extent, "\" ", Fill(style.background), "/>\n"});
    Append(svg, {"<path ", Fill(style.foreground), " d=\"", PathData(symbol, style.margin), "\"/>\n", "</svg>\n"});
    return svg;
}

}  // namespace zel::cli
