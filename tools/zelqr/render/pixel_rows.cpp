#include "render/pixel_rows.h"

namespace zel::cli {

void PackPixelRow(const Symbol& symbol, const RenderStyle& style, int y, std::vector<std::uint8_t>& row) {
    const int extent = PixelExtent(symbol, style);
    row.assign(static_cast<std::size_t>((extent + 7) / 8), 0);
    const int moduleY = y / style.size - style.margin;
    for (int x = 0; x < extent; ++x)
        if (IsDark(symbol, x / style.size - style.margin, moduleY))
            row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
}

}  // namespace zel::cli
