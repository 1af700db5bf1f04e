#include <cstdio>

#include "render/renderers.h"

namespace zel::cli {

namespace {

// XPM colours are opaque; the opacity of RRGGBBAA is left out.
std::string ColourLine(char key, Colour colour) {
    char text[32];
    std::snprintf(text, sizeof text, "\"%c c #%02x%02x%02x\",\n", key, colour.red, colour.green, colour.blue);
    return text;
}

}  // namespace

// qrencode's layout: one character per pixel, F the foreground and B the background.
std::string RenderXpm(const Symbol& symbol, const RenderStyle& style) {
    const int extent = (symbol.size + 2 * style.margin) * style.size;
    const std::string side = std::to_string(extent);
    std::string xpm =
        "/* XPM */\nstatic const char *const qrcode_xpm[] = {\n"
        "/* width height ncolors chars_per_pixel */\n\"" +
        side + " " + side + " 2 1\",\n/* colors */\n";
    xpm += ColourLine('F', style.foreground) + ColourLine('B', style.background) + "/* pixels */\n";
    for (int y = 0; y < extent; ++y) {
        xpm += '"';
        for (int x = 0; x < extent; ++x)
            xpm += IsDark(symbol, x / style.size - style.margin, y / style.size - style.margin) ? 'F' : 'B';
        xpm += "\",\n";
    }
    // qrencode stops after the rows; the closing brace makes the file the C that XPM is.
    return xpm + "};\n";
}

}  // namespace zel::cli
