#pragma once

// Reads a PNG or PBM file back into pixels for the tests, independently of the tool's writers.
#include <cstdint>
#include <string>
#include <vector>

#include "readers/grey_image.h"

namespace zel::test {

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // red, green, blue for each pixel, row by row
};

bool DecodePngRgb(const std::string& png, RgbImage& image);
// Red, green, blue and alpha for each pixel, as stored.
bool DecodePngRgba(const std::string& png, RgbImage& image);
// Pixels that are not opaque are composed over white.
bool DecodePngGrey(const std::string& png, GreyImage& image);

// Binary PBM (P4) with single-space separated header fields, as the tool writes it.
bool DecodePbm(const std::string& pbm, GreyImage& image);

}  // namespace zel::test
