#include "render/pixel_rows.h"

#include <algorithm>
#include <cstdint>

namespace zel::cli {

void PackPixelRow(const Symbol& symbol, const RenderStyle& style, int y, std::vector<std::uint8_t>& row) {
    row.assign(static_cast<std::size_t>((PixelExtent(symbol, style) + 7) / 8), 0);
    const int moduleY = y / style.size - style.margin;
    if (moduleY < 0 || moduleY >= symbol.size) return;
    // Each module's pixels go into a word as a mask, up to 32 at a time, and leave it 32 at a time
    // (the last few a byte at a time): no division per pixel, and no branch on a module's colour,
    // which is as likely to be either. Measured on a batch of 10,000 short URLs at -s 3, leaving
    // a byte at a time, with one loop for every module size, took twice the instructions.
    const std::uint8_t* modules = &symbol.modules[static_cast<std::size_t>(moduleY * symbol.size)];
    const auto size = static_cast<unsigned>(style.size);
    const unsigned start = static_cast<unsigned>(style.margin) * size;
    std::uint8_t* out = row.data() + start / 8;
    std::uint64_t pending = 0;  // its low `count` bits are the pixels not yet written
    unsigned count = start % 8;
    const auto flushWord = [&] {
        if (count < 32) return;
        count -= 32;
        const auto word = static_cast<std::uint32_t>(pending >> count);
        for (int i = 0; i < 4; ++i) *out++ = static_cast<std::uint8_t>(word >> (24 - 8 * i));
    };
    if (size <= 32) {  // every usual size: a module's pixels at once, and 32 pixels' worth of
                       // modules between two words
        const std::uint64_t pixels = (std::uint64_t{1} << size) - 1;
        const int group = static_cast<int>(32 / size);
        for (int x = 0; x < symbol.size;) {
            const int end = std::min(x + group, symbol.size);
            count += static_cast<unsigned>(end - x) * size;
            // A mask by arithmetic: GCC made the choice a branch, mispredicted on every other module.
            for (; x < end; ++x) pending = (pending << size) | (pixels & (0 - std::uint64_t{modules[x] != 0}));
            flushWord();
        }
    }
    for (int x = 0; size > 32 && x < symbol.size; ++x) {
        for (unsigned left = size; left > 0;) {
            const unsigned n = std::min(left, 32u);
            pending = (pending << n) | (modules[x] != 0 ? (std::uint64_t{1} << n) - 1 : 0);
            count += n;
            left -= n;
            flushWord();
        }
    }
    for (; count >= 8; ++out) {
        count -= 8;
        *out = static_cast<std::uint8_t>(pending >> count);
    }
    if (count > 0) *out = static_cast<std::uint8_t>(pending << (8 - count));
}

}  // namespace zel::cli
