#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cstdint>

#include "render/pixel_rows.h"
#include "render/renderers.h"

namespace zel::cli {

namespace {

void AppendToString(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

void FlushNothing(png_structp) {}

// Dots per inch as pHYs records them, in dots per metre: 72 becomes 2834, as qrencode writes.
png_uint_32 DotsPerMetre(int dpi) { return static_cast<png_uint_32>(dpi * 10000 / 254); }

void WriteHeader(png_structp png, png_infop info, const RenderStyle& style, int extent, bool rgba) {
    png_set_IHDR(png, info, static_cast<png_uint_32>(extent), static_cast<png_uint_32>(extent), rgba ? 8 : 1,
                 rgba ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // With no resolution (-d 0) there is no pHYs chunk, and viewers show the image pixel for pixel.
    if (style.dpi > 0) png_set_pHYs(png, info, DotsPerMetre(style.dpi), DotsPerMetre(style.dpi), PNG_RESOLUTION_METER);
    if (!rgba) {
        png_color palette[2] = {{style.background.red, style.background.green, style.background.blue},
                                {style.foreground.red, style.foreground.green, style.foreground.blue}};
        png_set_PLTE(png, info, palette, 2);
        // Palette alpha goes in a tRNS chunk, written only when a colour is not opaque.
        png_byte alpha[2] = {style.background.alpha, style.foreground.alpha};
        if (alpha[0] != 255 || alpha[1] != 255) png_set_tRNS(png, info, alpha, 2, nullptr);
    }
    png_write_info(png, info);
}

// Pixel row `y` as red, green, blue and alpha.
void RgbaPixelRow(const Symbol& symbol, const RenderStyle& style, int y, std::vector<std::uint8_t>& row) {
    const int extent = PixelExtent(symbol, style);
    row.clear();
    for (int x = 0; x < extent; ++x) {
        const Colour c = IsDark(symbol, x / style.size - style.margin, y / style.size - style.margin)
                             ? style.foreground
                             : style.background;
        row.insert(row.end(), {c.red, c.green, c.blue, c.alpha});
    }
}

// zlib's memory level for an image of `extent` pixels a side. Its table of earlier matches has
// 2^(level + 7) entries and its buffer of pending codes twice that many bytes; the default, 8,
// is 128 KB of fresh pages for a symbol of 2 KB. Measured on two-colour symbols from version 1
// to 40: a table about as large as the image makes files as small as the default's.
int MatchTableLevel(int extent, bool rgba) {
    const std::uint64_t rowBytes = rgba ? 4 * static_cast<std::uint64_t>(extent) : (extent + 7) / 8;
    const int bits = std::bit_width(static_cast<std::uint64_t>(extent) * (rowBytes + 1) - 1);
    return std::clamp(bits - 7, 1, 8);
}

// libpng reports errors by longjmp, so everything with a destructor lives in the caller.
bool WriteImage(png_structp png, png_infop info, const Symbol& symbol, const RenderStyle& style, bool rgba,
                std::vector<std::uint8_t>& row, std::string& out) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, &out, AppendToString, FlushNothing);
    // Measured on two-colour symbols: level 4 with filtered matching takes a third less time than
    // zlib's default of 6, and makes short URLs' files smaller and 40-version ones 3 % larger.
    png_set_compression_level(png, 4);
    png_set_compression_strategy(png, Z_FILTERED);
    const int extent = PixelExtent(symbol, style);
    png_set_compression_mem_level(png, MatchTableLevel(extent, rgba));
    WriteHeader(png, info, style, extent, rgba);
    for (int y = 0; y < extent; ++y) {
        if (y % style.size == 0) rgba ? RgbaPixelRow(symbol, style, y, row) : PackPixelRow(symbol, style, y, row);
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    return true;
}

std::string Render(const Symbol& symbol, const RenderStyle& style, bool rgba) {
    png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (writer == nullptr) return {};
    png_infop info = png_create_info_struct(writer);
    std::vector<std::uint8_t> row;
    std::string png;
    const bool written = info != nullptr && WriteImage(writer, info, symbol, style, rgba, row, png);
    png_destroy_write_struct(&writer, &info);
    if (!written) png.clear();
    return png;
}

}  // namespace

const char* PngMissingLibrary() { return nullptr; }

std::string RenderPng(const Symbol& symbol, const RenderStyle& style) { return Render(symbol, style, false); }

std::string RenderPng32(const Symbol& symbol, const RenderStyle& style) { return Render(symbol, style, true); }

}  // namespace zel::cli
