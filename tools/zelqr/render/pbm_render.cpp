/*
 * Builds a binary bitmap in memory, a text header followed by packed rows.
 */
#include "render/pixel_rows.h"
#include "render/renderers.h"

namespace zel::cli {

std::string RenderPbm(const Symbol& symbol, const RenderStyle& style) {
    const int extent = PixelExtent(symbol, style);
    std::string out = "P4\n" + std::to_string(extent) + " " + std::to_string(extent) + "\n";
    std::vector<std::uint8_t> row;
    for (int y = 0; y < extent; ++y) {
        // With size 3, pixel rows 0, 1 and 2 share the packing made at y = 0.
        if (y % style.size == 0) PackPixelRow(symbol, style, y, row);
        out.append(row.begin(), row.end());
    }
    return out;
}

}  // namespace zel::cli
