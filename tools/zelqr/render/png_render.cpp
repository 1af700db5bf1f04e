#include <png.h>

#include "render/pixel_rows.h"
#include "render/renderers.h"

namespace zel::cli {

namespace {

void AppendToString(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

void FlushNothing(png_structp) {}

void WriteHeader(png_structp png, png_infop info, const RenderStyle& style, int extent) {
    png_set_IHDR(png, info, static_cast<png_uint_32>(extent), static_cast<png_uint_32>(extent), 1,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[2] = {{style.background.red, style.background.green, style.background.blue},
                            {style.foreground.red, style.foreground.green, style.foreground.blue}};
    png_set_PLTE(png, info, palette, 2);
    // Palette alpha goes in a tRNS chunk, written only when a colour is not opaque.
    png_byte alpha[2] = {style.background.alpha, style.foreground.alpha};
    if (alpha[0] != 255 || alpha[1] != 255) png_set_tRNS(png, info, alpha, 2, nullptr);
    png_write_info(png, info);
}

// libpng reports errors by longjmp, so everything with a destructor lives in the caller.
bool WriteImage(png_structp png, png_infop info, const Symbol& symbol, const RenderStyle& style,
                std::vector<std::uint8_t>& row, std::string& out) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, &out, AppendToString, FlushNothing);
    const int extent = PixelExtent(symbol, style);
    WriteHeader(png, info, style, extent);
    for (int y = 0; y < extent; ++y) {
        PackPixelRow(symbol, style, y, row);
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

const char* PngMissingLibrary() { return nullptr; }

std::string RenderPng(const Symbol& symbol, const RenderStyle& style) {
    png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (writer == nullptr) return {};
    png_infop info = png_create_info_struct(writer);
    std::vector<std::uint8_t> row;
    std::string png;
    const bool written = info != nullptr && WriteImage(writer, info, symbol, style, row, png);
    png_destroy_write_struct(&writer, &info);
    if (!written) png.clear();
    return png;
}

}  // namespace zel::cli
