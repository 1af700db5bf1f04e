#pragma once

#include <cstdint>
#include <vector>

// An 8-bit grey picture, one byte per pixel, rows top to bottom: 0 is black, 255 white.
struct GreyImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

inline constexpr int QUIET_ZONE_MODULES = 4;
inline constexpr int PIXELS_PER_MODULE = 3;

// The last symbol built, as zelQrEncoder_Pixel reports it, with a light quiet zone.
GreyImage RenderSymbol(int pixelsPerModule = PIXELS_PER_MODULE);

// Any square module grid (dark when isDark(x, y) is non-zero) drawn the same way.
template <typename IsDark>
GreyImage RenderModules(int symbolSize, int pixelsPerModule, IsDark isDark) {
    GreyImage image;
    const int side = (symbolSize + 2 * QUIET_ZONE_MODULES) * pixelsPerModule;
    image.width = side;
    image.height = side;
    image.pixels.assign(static_cast<std::size_t>(side) * static_cast<std::size_t>(side), 255);
    for (int y = 0; y < symbolSize; ++y) {
        for (int x = 0; x < symbolSize; ++x) {
            if (isDark(x, y) == 0) continue;
            const int left = (x + QUIET_ZONE_MODULES) * pixelsPerModule;
            const int top = (y + QUIET_ZONE_MODULES) * pixelsPerModule;
            for (int row = top; row < top + pixelsPerModule; ++row) {
                for (int column = left; column < left + pixelsPerModule; ++column) {
                    image.pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(side) +
                                 static_cast<std::size_t>(column)] = 0;
                }
            }
        }
    }
    return image;
}
