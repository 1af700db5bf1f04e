#pragma once

#include <cstdint>
#include <vector>

#include "render/style.h"
#include "symbol.h"

namespace zel::cli {

inline int PixelExtent(const Symbol& symbol, const RenderStyle& style) {
    return (symbol.size + 2 * style.margin) * style.size;
}

// Pixel row `y` packed eight pixels to a byte, leftmost in the high bit, 1 for dark: the
// layout of both a P4 PBM row and a one-bit palette PNG row whose entry 1 is the dark colour.
// The `size` rows of one module row are alike, so a caller packs the first and reuses it.
void PackPixelRow(const Symbol& symbol, const RenderStyle& style, int y, std::vector<std::uint8_t>& row);

}  // namespace zel::cli
