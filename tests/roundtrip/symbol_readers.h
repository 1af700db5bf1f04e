#pragma once

#include <string>

#include "grey_image.h"

// What one reader made of a picture: how many QR Code symbols it decoded, and for
// the first of them its content as raw bytes and, where the reader reports them,
// the error correction level ("L", "M", "Q", "H", empty when not reported) and the
// modules per side (0 when not reported).
struct ReadBack {
    int symbolCount = 0;
    std::string bytes;
    std::string level;
    int symbolSize = 0;
};

ReadBack ReadWithZxing(const GreyImage& image, int pixelsPerModule);
ReadBack ReadWithZbar(const GreyImage& image);
