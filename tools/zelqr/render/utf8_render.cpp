#include "render/renderers.h"

namespace zel::cli {

namespace {

// Half blocks indexed by (top drawn) * 2 + (bottom drawn).
constexpr const char* HalfBlocks[4] = {" ", "\u2584", "\u2580", "\u2588"};

// Below the last row of an odd-height picture is one more light row, as in qrencode's drawing.
bool Drawn(const Symbol& symbol, int margin, int x, int y, bool drawDark) {
    return IsDark(symbol, x - margin, y - margin) == drawDark;
}

// Each line between `colours` and `reset`, so that a terminal shows no colour past the symbol.
std::string HalfBlockLines(const Symbol& symbol, const RenderStyle& style, const char* colours, const char* reset) {
    const int margin = style.margin;
    const int extent = symbol.size + 2 * margin;
    std::string out;
    for (int y = 0; y < extent; y += 2) {
        out += colours;
        for (int x = 0; x < extent; ++x) {
            const int top = Drawn(symbol, margin, x, y, style.invert) ? 1 : 0;
            const int bottom = Drawn(symbol, margin, x, y + 1, style.invert) ? 1 : 0;
            out += HalfBlocks[top * 2 + bottom];
        }
        out += reset;
        out += '\n';
    }
    return out;
}

constexpr const char* RESET = "\x1b[0m";

}  // namespace

std::string RenderUtf8(const Symbol& symbol, const RenderStyle& style) { return HalfBlockLines(symbol, style, "", ""); }

// qrencode's colours: bold white on black, where bold makes many terminals' white brighter.
std::string RenderAnsiUtf8(const Symbol& symbol, const RenderStyle& style) {
    return HalfBlockLines(symbol, style, "\x1b[40;37;1m", RESET);
}

std::string RenderAnsi256Utf8(const Symbol& symbol, const RenderStyle& style) {
    return HalfBlockLines(symbol, style, "\x1b[38;5;231m\x1b[48;5;16m", RESET);
}

}  // namespace zel::cli
