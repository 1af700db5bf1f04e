#include "render/pixel_rows.h"

namespace zel::cli {

void PackPixelRow(const Symbol& symbol, const RenderStyle& style, int y, std::vector<std::uint8_t>& row) {
    row.assign(static_cast<std::size_t>((PixelExtent(symbol, style) + 7) / 8), 0);
    const int moduleY = y / style.size - style.margin;
    if (moduleY < 0 || moduleY >= symbol.size) return;
    // Module by module, each setting its run of pixels: no division per pixel.
    const std::uint8_t* modules = &symbol.modules[static_cast<std::size_t>(moduleY * symbol.size)];
    for (int x = 0; x < symbol.size; ++x) {
        if (modules[x] == 0) continue;
        const int from = (x + style.margin) * style.size;
        for (int pixel = from; pixel < from + style.size; ++pixel)
            row[static_cast<std::size_t>(pixel / 8)] |= static_cast<std::uint8_t>(0x80 >> (pixel % 8));
    }
}

}  // namespace zel::cli
