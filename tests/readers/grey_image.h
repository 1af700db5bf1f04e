#pragma once

// The pictures the tests hand to QR Code readers, and the one way the tests draw modules into them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zel::test {

// An 8-bit grey picture, one byte per pixel, rows top to bottom: 0 is black, 255 white.
struct GreyImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// How the tests draw a symbol of their own: the light margin readers need around it, and a scale
// both readers read without fail.
inline constexpr int QUIET_ZONE_MODULES = 4;
inline constexpr int PIXELS_PER_MODULE = 3;

// A grid of `columns` x `rows` modules, dark where isDark(x, y), each a square of `pixelsPerModule`
// pixels, inside a light margin `margin` modules wide.
template <typename IsDark>
GreyImage RenderModules(int columns, int rows, int pixelsPerModule, int margin, IsDark isDark) {
    GreyImage image;
    image.width = (columns + 2 * margin) * pixelsPerModule;
    image.height = (rows + 2 * margin) * pixelsPerModule;
    const auto width = static_cast<std::size_t>(image.width);
    image.pixels.assign(width * static_cast<std::size_t>(image.height), 255);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x) {
            if (!isDark(x, y)) continue;
            const int left = (x + margin) * pixelsPerModule;
            const int top = (y + margin) * pixelsPerModule;
            for (int row = top; row < top + pixelsPerModule; ++row)
                for (int column = left; column < left + pixelsPerModule; ++column)
                    image.pixels[static_cast<std::size_t>(row) * width + static_cast<std::size_t>(column)] = 0;
        }
    return image;
}

// Modules written as text rows, '#' dark and anything else light, as wide as the first row. The
// rows carry their own margin, so none is added.
inline GreyImage RenderModuleRows(const std::vector<std::string>& rows, int pixelsPerModule) {
    const int columns = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    return RenderModules(columns, static_cast<int>(rows.size()), pixelsPerModule, 0, [&rows](int x, int y) {
        const std::string& row = rows[static_cast<std::size_t>(y)];
        return static_cast<std::size_t>(x) < row.size() && row[static_cast<std::size_t>(x)] == '#';
    });
}

}  // namespace zel::test
