#include <cstdio>

#include "render/renderers.h"

namespace zel::cli {

namespace {

// PostScript colours run from 0 to 1; opacity has no place in EPS and is left out.
std::string SetColour(Colour colour) {
    char text[64];
    std::snprintf(text, sizeof text, "%f %f %f setrgbcolor\n", colour.red / 255.0, colour.green / 255.0,
                  colour.blue / 255.0);
    return text;
}

}  // namespace

// qrencode's layout: the unit square procedure p, the background as one square scaled to the
// whole picture, then one square per dark module, counted from the bottom left corner.
std::string RenderEps(const Symbol& symbol, const RenderStyle& style) {
    const int modules = symbol.size + 2 * style.margin;
    const std::string points = std::to_string(modules * style.size);
    std::string eps = "%!PS-Adobe-2.0 EPSF-1.2\n%%BoundingBox: 0 0 " + points + " " + points +
                      "\n%%Pages: 1 1\n%%EndComments\n"
                      "/p { moveto 0 1 rlineto 1 0 rlineto 0 -1 rlineto fill } bind def\n";
    eps += "gsave\n" + SetColour(style.background) + points + " " + points + " scale\n0 0 p\ngrestore\n";
    eps += SetColour(style.foreground) + std::to_string(style.size) + " " + std::to_string(style.size) + " scale\n";
    for (int y = 0; y < symbol.size; ++y)
        for (int x = 0; x < symbol.size; ++x)
            if (IsDark(symbol, x, y))
                eps += std::to_string(style.margin + x) + " " + std::to_string(modules - style.margin - 1 - y) + " p ";
    return eps + "\n%%EOF\n";
}

}  // namespace zel::cli
