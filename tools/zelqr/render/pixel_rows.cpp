#include "render/pixel_rows.h"

#include <algorithm>
#include <cstdint>

namespace zel::cli {

void PackPixelRow(const Symbol& symbol, const RenderStyle& style, int y, std::vector<std::uint8_t>& row) {
    row.assign(static_cast<std::size_t>((PixelExtent(symbol, style) + 7) / 8), 0);
    const int moduleY = y / style.size - style.margin;
    if (moduleY < 0 || moduleY >= symbol.size) return;
    // Each module's pixels go into a word as a mask, up to 32 at a time, and leave it a byte at a
    // time: no division per pixel, and no branch on a module's colour, which is as likely to be
    // either.
    const std::uint8_t* modules = &symbol.modules[static_cast<std::size_t>(moduleY * symbol.size)];
    const auto size = static_cast<unsigned>(style.size);
    const unsigned start = static_cast<unsigned>(style.margin) * size;
    std::uint8_t* out = row.data() + start / 8;
    std::uint64_t pending = 0;  // its low `count` bits are the pixels not yet written
    unsigned count = start % 8;
    for (int x = 0; x < symbol.size; ++x) {
        const std::uint64_t dark = modules[x] != 0 ? ~std::uint64_t{0} : 0;
        for (unsigned left = size; left > 0;) {
            const unsigned n = std::min(left, 32u);
            pending = (pending << n) | (dark >> (64 - n));
            count += n;
            left -= n;
            for (; count >= 8; ++out) {
                count -= 8;
                *out = static_cast<std::uint8_t>(pending >> count);
            }
        }
    }
    if (count > 0) *out = static_cast<std::uint8_t>(pending << (8 - count));
}

}  // namespace zel::cli
