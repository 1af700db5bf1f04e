/*
 * Draws a symbol and its margin as lines of text.
 */
#include "render/renderers.h"

namespace zel::cli {

std::string RenderAscii(const Symbol& symbol, const RenderStyle& style) {
    const int margin = style.margin;
    const int extent = symbol.size + 2 * margin;
    std::string out;
    for (int y = 0; y < extent; ++y) {
        // With margin 4, x = 0 asks for column -4, left of the symbol.
        for (int x = 0; x < extent; ++x) out += IsDark(symbol, x - margin, y - margin) != style.invert ? "##" : "  ";
        out += '\n';
    }
    return out;
}

}  // namespace zel::cli
