#include "render/renderers.h"

namespace zel::cli {

namespace {

// A colour is set only where the kind of module changes, as qrencode writes it; each line
// starts and ends light, then resets.
std::string ColouredCells(const Symbol& symbol, const RenderStyle& style, const char* light, const char* dark) {
    const int margin = style.margin;
    const int extent = symbol.size + 2 * margin;
    std::string out;
    for (int y = 0; y < extent; ++y) {
        out += light;
        bool wasDark = false;
        for (int x = 0; x < extent; ++x) {
            const bool isDark = IsDark(symbol, x - margin, y - margin);
            if (isDark != wasDark) out += isDark ? dark : light;
            wasDark = isDark;
            out += "  ";
        }
        if (wasDark) out += light;
        out += "\x1b[0m\n";
    }
    return out;
}

}  // namespace

std::string RenderAnsi(const Symbol& symbol, const RenderStyle& style) {
    return ColouredCells(symbol, style, "\x1b[47m", "\x1b[40m");
}

std::string RenderAnsi256(const Symbol& symbol, const RenderStyle& style) {
    return ColouredCells(symbol, style, "\x1b[48;5;231m", "\x1b[48;5;16m");
}

}  // namespace zel::cli
