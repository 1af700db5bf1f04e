/*
 * Decodes PNG through libpng's simplified API into 8-bit samples, and unpacks binary PBM bit by
 * bit into one grey byte per pixel. The PNG readers share one helper and differ in the format they
 * request and the channel count that sizes the buffer. A false return can leave the caller's image
 * partly filled.
 */
#include "png_reading.h"

#include <png.h>

#include <cstdio>
#include <cstring>

namespace zel::test {

namespace {

bool DecodePng(const std::string& png, png_uint_32 format, int channels, int& width, int& height,
               std::vector<std::uint8_t>& pixels) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return false;
    image.format = format;
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    // The zeros matter for RGB: with no background colour passed below, libpng composes
    // translucent pixels onto what the buffer holds, here black.
    pixels.assign(
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * static_cast<std::size_t>(channels), 0);
    const bool done = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return done;
}

}  // namespace

bool DecodePngRgb(const std::string& png, RgbImage& image) {
    return DecodePng(png, PNG_FORMAT_RGB, 3, image.width, image.height, image.pixels);
}

bool DecodePngRgba(const std::string& png, RgbImage& image) {
    return DecodePng(png, PNG_FORMAT_RGBA, 4, image.width, image.height, image.pixels);
}

// Grey and alpha, composed here over white, as a translucent symbol printed on paper looks.
bool DecodePngGrey(const std::string& png, GreyImage& image) {
    std::vector<std::uint8_t> greyAlpha;
    if (!DecodePng(png, PNG_FORMAT_GA, 2, image.width, image.height, greyAlpha)) return false;
    image.pixels.resize(greyAlpha.size() / 2);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        const int grey = greyAlpha[2 * i], alpha = greyAlpha[2 * i + 1];
        // Adding 127 rounds to the nearest value: grey 0 at alpha 128 gives (0 + 32385 + 127) /
        // 255 = 127.
        image.pixels[i] = static_cast<std::uint8_t>((grey * alpha + 255 * (255 - alpha) + 127) / 255);
    }
    return true;
}

bool DecodePbm(const std::string& pbm, GreyImage& image) {
    int width = 0, height = 0, used = 0;
    if (std::sscanf(pbm.c_str(), "P4 %d %d%n", &width, &height, &used) != 2 || width <= 0 || height <= 0) return false;
    const std::size_t rowBytes = static_cast<std::size_t>((width + 7) / 8);
    // One byte separates header and rows. After "P4 10 2" used is 7, so rows start at 8; ten
    // pixels take two bytes a row, and the size must be 12.
    const std::size_t start = static_cast<std::size_t>(used) + 1;
    if (pbm.size() != start + rowBytes * static_cast<std::size_t>(height)) return false;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<std::size_t>(width * height), 255);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto byte = static_cast<std::uint8_t>(
                pbm[start + static_cast<std::size_t>(y) * rowBytes + static_cast<std::size_t>(x / 8)]);
            // The highest bit is the leftmost pixel, and a set bit is black.
            if (byte & (0x80 >> (x % 8))) image.pixels[static_cast<std::size_t>(y * width + x)] = 0;
        }
    return true;
}

}  // namespace zel::test
