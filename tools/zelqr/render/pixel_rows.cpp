#include "render/pixel_rows.h"

namespace zel::cli {

namespace {

// Pixels [from, to) of a packed row made dark: whole bytes between the two partial ones.
void SetPixels(std::uint8_t* bytes, unsigned from, unsigned to) {
    const unsigned first = from / 8;
    const unsigned last = (to - 1) / 8;
    const auto head = static_cast<std::uint8_t>(0xFFu >> (from % 8));
    const auto tail = static_cast<std::uint8_t>(0xFFu << (7 - (to - 1) % 8));
    if (first == last) {
        bytes[first] |= head & tail;
        return;
    }
    bytes[first] |= head;
    for (unsigned i = first + 1; i < last; ++i) bytes[i] = 0xFF;
    bytes[last] |= tail;
}

}  // namespace

void PackPixelRow(const Symbol& symbol, const RenderStyle& style, int y, std::vector<std::uint8_t>& row) {
    row.assign(static_cast<std::size_t>((PixelExtent(symbol, style) + 7) / 8), 0);
    const int moduleY = y / style.size - style.margin;
    if (moduleY < 0 || moduleY >= symbol.size) return;
    // Run by run of dark modules, each a range of pixels: no division per pixel.
    const std::uint8_t* modules = &symbol.modules[static_cast<std::size_t>(moduleY * symbol.size)];
    const auto size = static_cast<unsigned>(style.size);
    const auto margin = static_cast<unsigned>(style.margin);
    const auto across = static_cast<unsigned>(symbol.size);
    for (unsigned x = 0; x < across;) {
        if (modules[x] == 0) {
            ++x;
            continue;
        }
        unsigned end = x + 1;
        while (end < across && modules[end] != 0) ++end;
        SetPixels(row.data(), (x + margin) * size, (end + margin) * size);
        x = end;
    }
}

}  // namespace zel::cli
