// PNG written with zlib alone, on every platform (Debian has zlib for MinGW, and no libpng): the
// chunks are a few lines each, and the deflate of the rows is all the time a PNG takes. Measured
// against libpng on a batch of 10,000 short URLs, when it was chosen: a quarter fewer instructions
// per image, the same palette files or a few bytes smaller, and zelqr loads one library less
// (docs/packaging.md has the numbers). Its rows and zlib's level have since been chosen for time
// (AppendFilteredRows, ONE_BIT_LEVEL).

// deflate's input is const.
#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cstdint>

#include "render/pixel_rows.h"
#include "render/renderers.h"

namespace zel::cli {

namespace {

constexpr char SIGNATURE[] = "\x89PNG\r\n\x1a\n";

void AppendUint32(std::string& out, std::uint32_t value) {
    const char bytes[4] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                           static_cast<char>(value >> 8), static_cast<char>(value)};
    out.append(bytes, 4);
}

// A chunk is its data's length, its type, its data and a CRC of type and data. The data is
// appended after BeginChunk; EndChunk fills in the length and appends the CRC.
std::size_t BeginChunk(std::string& out, const char* type) {
    AppendUint32(out, 0);
    const std::size_t start = out.size();
    out.append(type, 4);
    return start;
}

void EndChunk(std::string& out, std::size_t start) {
    const auto length = static_cast<std::uint32_t>(out.size() - start - 4);
    for (int i = 0; i < 4; ++i) out[start - 4 + i] = static_cast<char>(length >> (24 - 8 * i));
    const auto* data = reinterpret_cast<const Bytef*>(out.data() + start);
    AppendUint32(out, static_cast<std::uint32_t>(crc32(0, data, static_cast<uInt>(out.size() - start))));
}

// Dots per inch as pHYs records them, in dots per metre: 72 becomes 2834, as qrencode writes.
std::uint32_t DotsPerMetre(int dpi) { return static_cast<std::uint32_t>(dpi * 10000 / 254); }

// Everything before the image data, in libpng's order: the size and pixel format, a one-bit
// image's palette with a tRNS chunk only when a colour is not opaque, and the resolution unless
// `dpi` is 0 (viewers then show the image pixel for pixel).
void WriteHeader(std::string& out, const RenderStyle& style, int extent, bool rgba) {
    out.append(SIGNATURE, 8);
    std::size_t chunk = BeginChunk(out, "IHDR");
    AppendUint32(out, static_cast<std::uint32_t>(extent));
    AppendUint32(out, static_cast<std::uint32_t>(extent));
    // bit depth, colour type (6 RGBA, 3 palette), deflate, filters per row, no interlacing
    out.append({static_cast<char>(rgba ? 8 : 1), static_cast<char>(rgba ? 6 : 3), 0, 0, 0});
    EndChunk(out, chunk);
    if (!rgba) {
        chunk = BeginChunk(out, "PLTE");
        for (const Colour& c : {style.background, style.foreground})
            out.append({static_cast<char>(c.red), static_cast<char>(c.green), static_cast<char>(c.blue)});
        EndChunk(out, chunk);
    }
    if (!rgba && (style.background.alpha != 255 || style.foreground.alpha != 255)) {
        chunk = BeginChunk(out, "tRNS");
        out.append({static_cast<char>(style.background.alpha), static_cast<char>(style.foreground.alpha)});
        EndChunk(out, chunk);
    }
    if (style.dpi > 0) {
        chunk = BeginChunk(out, "pHYs");
        AppendUint32(out, DotsPerMetre(style.dpi));
        AppendUint32(out, DotsPerMetre(style.dpi));
        out.push_back(1);  // the unit is the metre
        EndChunk(out, chunk);
    }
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

// zlib's memory level for an image of `imageBytes` filtered bytes. Its table of earlier matches has
// 2^(level + 7) entries and its buffer of pending codes twice that many bytes; the default, 8,
// is 128 KB of fresh pages for a symbol of 2 KB. Measured on two-colour symbols from version 1
// to 40: a table about as large as the image makes files as small as the default's.
int MatchTableLevel(std::size_t imageBytes) {
    const int bits = std::bit_width(imageBytes - 1);
    return std::clamp(bits - 7, 1, 8);
}

// The smallest window that still lets deflate reach back to the image's first byte (a match
// reaches at most the window less 262 bytes): zlib then touches fewer fresh pages, and the
// result is the same as with the whole 32 KB window.
int WindowBits(std::size_t imageBytes) {
    int bits = 9;  // zlib's smallest
    while (bits < MAX_WBITS && (std::size_t{1} << bits) < imageBytes + 262) ++bits;
    return bits;
}

// The zlib header names the window a reader must keep; for an image of up to 16 KB it names the
// smallest power of two that holds the image, as libpng writes it, and the check bits that make
// the two header bytes a multiple of 31 follow.
void ClaimSmallestWindow(std::string& out, std::size_t start, std::size_t imageBytes) {
    if (imageBytes > 16384) return;
    const int claimed = std::max(8, static_cast<int>(std::bit_width(imageBytes - 1)));
    const unsigned method = (static_cast<unsigned>(claimed - 8) << 4) | Z_DEFLATED;
    unsigned flags = static_cast<unsigned char>(out[start + 1]) & 0xe0;
    flags += 31 - ((method << 8) + flags) % 31;
    out[start] = static_cast<char>(method);
    out[start + 1] = static_cast<char>(flags);
}

// Filters an RGBA row "sub" (1): each byte less the same channel's byte one pixel to the left,
// so that a run of one colour becomes zeros.
void SubtractLeft(std::vector<std::uint8_t>& row) {
    for (std::size_t i = row.size() - 1; i >= 4; --i) row[i] = static_cast<std::uint8_t>(row[i] - row[i - 4]);
}

// A module row's `size` pixel rows, each after its filter byte, appended to `block`; the pixel
// rows are alike, so the first is made once, and those that repeat it are filtered "up" (2), to
// zeros only, which deflate takes faster than a copy of the row. A one-bit first row is
// unfiltered (0). RGBA rows are four times as long, and unfiltered made files up to five times
// larger than libpng's: their first row is filtered "sub", which with "up" makes them from 0.5 %
// larger to 11 % smaller than libpng's.
void AppendFilteredRows(const Symbol& symbol, const RenderStyle& style, bool rgba, int y,
                        std::vector<std::uint8_t>& pixels, std::vector<std::uint8_t>& block) {
    rgba ? RgbaPixelRow(symbol, style, y, pixels) : PackPixelRow(symbol, style, y, pixels);
    if (rgba) SubtractLeft(pixels);
    block.push_back(rgba ? 1 : 0);
    block.insert(block.end(), pixels.begin(), pixels.end());
    for (int repeat = 1; repeat < style.size; ++repeat) {
        block.push_back(2);
        block.resize(block.size() + pixels.size(), 0);
    }
}

// Deflates `block` onto the end of `out`, whose compressed data begins at `start`, growing it as
// zlib fills it; `finish` ends the stream.
bool DeflateBlock(z_stream& stream, const std::vector<std::uint8_t>& block, bool finish, std::string& out,
                  std::size_t start) {
    stream.next_in = block.data();
    stream.avail_in = static_cast<uInt>(block.size());
    for (;;) {
        const std::size_t written = start + stream.total_out;
        out.resize(written + stream.avail_in / 2 + 1024);
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + written);
        stream.avail_out = static_cast<uInt>(out.size() - written);
        const int status = deflate(&stream, finish ? Z_FINISH : Z_NO_FLUSH);
        if (status == Z_STREAM_END || (status == Z_OK && !finish && stream.avail_out > 0)) return true;
        if (status != Z_OK && status != Z_BUF_ERROR) return false;
    }
}

// Rows go to deflate a block at a time: a whole small image in one call (a call per pixel row
// took a fifth more instructions), and a picture of 10,000 RGBA pixels across in blocks rather
// than 400 MB at once.
constexpr std::size_t BLOCK_BYTES = 256 * 1024;

// zlib's level for one-bit and for RGBA rows, with filtered matching. Measured with callgrind on
// 1,000 of the short URLs of bench/batch_vs_file_floor.cpp, one-bit rows repeated "up": level 3
// takes a quarter fewer instructions a batch than level 4, with files 1 % smaller, and zlib's
// default of 6 two fifths more; the rows repeated as copies at level 3 made files 7 % larger.
// RGBA files came out a quarter larger at level 3, and stay at 4.
constexpr int ONE_BIT_LEVEL = 3;
constexpr int RGBA_LEVEL = 4;

// One deflate stream for all the images of a process, which a batch makes by the thousand: reset
// between images of the same settings, and only made anew where they change, so that no image
// allocates and clears zlib's buffers of its own. A process draws one image at a time.
struct ReusedStream {
    z_stream stream{};
    bool ready = false;
    int level = 0;
    int windowBits = 0;
    int memoryLevel = 0;
};
ReusedStream reused;

z_stream* StreamFor(std::size_t imageBytes, bool rgba) {
    const int level = rgba ? RGBA_LEVEL : ONE_BIT_LEVEL;
    const int windowBits = WindowBits(imageBytes);
    const int memoryLevel = MatchTableLevel(imageBytes);
    if (reused.ready && reused.level == level && reused.windowBits == windowBits && reused.memoryLevel == memoryLevel)
        return deflateReset(&reused.stream) == Z_OK ? &reused.stream : nullptr;
    if (reused.ready) deflateEnd(&reused.stream);
    reused.stream = z_stream{};
    reused.ready = deflateInit2(&reused.stream, level, Z_DEFLATED, windowBits, memoryLevel, Z_FILTERED) == Z_OK;
    reused.level = level;
    reused.windowBits = windowBits;
    reused.memoryLevel = memoryLevel;
    return reused.ready ? &reused.stream : nullptr;
}

// The image as one IDAT chunk.
bool WriteImageData(const Symbol& symbol, const RenderStyle& style, bool rgba, std::string& out) {
    const int extent = PixelExtent(symbol, style);
    const std::size_t rowBytes = rgba ? 4 * static_cast<std::size_t>(extent) : (extent + 7) / 8;
    const std::size_t imageBytes = extent * (rowBytes + 1);
    z_stream* const stream = StreamFor(imageBytes, rgba);
    if (stream == nullptr) return false;
    const std::size_t chunk = BeginChunk(out, "IDAT");
    const std::size_t start = out.size();
    // Kept from one image to the next, as the stream is.
    static std::vector<std::uint8_t> pixels;
    static std::vector<std::uint8_t> block;
    block.clear();
    bool deflated = true;
    for (int y = 0; deflated && y < extent; y += style.size) {
        AppendFilteredRows(symbol, style, rgba, y, pixels, block);
        const bool last = y + style.size >= extent;
        if (last || block.size() >= BLOCK_BYTES) {
            deflated = DeflateBlock(*stream, block, last, out, start);
            block.clear();
        }
    }
    out.resize(start + stream->total_out);
    if (!deflated) return false;
    ClaimSmallestWindow(out, start, imageBytes);
    EndChunk(out, chunk);
    return true;
}

std::string Render(const Symbol& symbol, const RenderStyle& style, bool rgba) {
    if (PixelExtent(symbol, style) <= 0) return {};  // a PNG has at least one pixel
    std::string png;
    WriteHeader(png, style, PixelExtent(symbol, style), rgba);
    if (!WriteImageData(symbol, style, rgba, png)) return {};
    EndChunk(png, BeginChunk(png, "IEND"));
    return png;
}

}  // namespace

std::string RenderPng(const Symbol& symbol, const RenderStyle& style) { return Render(symbol, style, false); }

std::string RenderPng32(const Symbol& symbol, const RenderStyle& style) { return Render(symbol, style, true); }

}  // namespace zel::cli
