#pragma once

#include <cstdint>
#include <vector>

namespace zel::cli {

// A finished symbol copied out of the library, so that the renderers never call it.
struct Symbol {
    int size = 0;
    int version = 0;
    int level = 0;
    int mask = 0;
    std::vector<std::uint8_t> modules;  // row by row, 1 for a dark module
};

// Coordinates outside the symbol are the quiet zone, which is light.
inline bool IsDark(const Symbol& symbol, int x, int y) {
    if (x < 0 || y < 0 || x >= symbol.size || y >= symbol.size) return false;
    return symbol.modules[static_cast<std::size_t>(y * symbol.size + x)] != 0;
}

inline char LevelLetter(int level) { return level >= 0 && level < 4 ? "LMQH"[level] : '?'; }

}  // namespace zel::cli
