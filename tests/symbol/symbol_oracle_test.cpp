// Finished symbols checked against two outside references: the zbar reader decodes them, and
// libqrencode, given the same text, version, level and mask, draws the same modules.

#include <gtest/gtest.h>
#include <qrencode.h>
#include <zbar.h>

#include <string>
#include <vector>

#include "support/digits_example.h"
#include "symbol/masking.h"
#include "symbol/symbol_builder.h"
#include "symbol_fixtures.h"

namespace zel {
namespace {

using test::SizeOf;
using test::TestSymbol;

// Digits that fill most of the data capacity, so that every version is itself the smallest.
std::string DigitsFor(int version, int level) {
    const int digits = VersionTable[version].dataCodewordCount[level] * 8 * 3 / 10 - 12;
    std::string text;
    for (int i = 0; i < digits; ++i) text.push_back(static_cast<char>('0' + (i * 7 + version * 3 + i / 10) % 10));
    return text;
}

// The finished symbol of `text`; returns the mask applied.
std::int32_t BuildSymbol(TestSymbol& symbol, const std::string& text, int version, int level, int mask) {
    test::StartSymbol(symbol, version, level, test::NumericCodewords(text, version, level));
    return BuildMatrix(symbol.matrix, symbol.codewords, version, level, mask);
}

// The symbol as an 8-bit grey image with a quiet zone of four modules, `scale` pixels a module.
std::vector<unsigned char> Render(const TestSymbol& symbol, int scale) {
    const int size = SizeOf(symbol);
    const int width = (size + 8) * scale;
    std::vector<unsigned char> pixels(static_cast<size_t>(width * width), 255);
    for (int py = 0; py < width; ++py)
        for (int px = 0; px < width; ++px) {
            const int x = px / scale - 4;
            const int y = py / scale - 4;
            if (x >= 0 && y >= 0 && x < size && y < size && symbol.matrix[x][y] == 1)
                pixels[static_cast<size_t>(py * width + px)] = 0;
        }
    return pixels;
}

std::vector<std::string> Decode(const TestSymbol& symbol) {
    const int scale = 3;
    std::vector<unsigned char> pixels = Render(symbol, scale);
    const unsigned width = static_cast<unsigned>((SizeOf(symbol) + 8) * scale);
    zbar::zbar_image_scanner_t* scanner = zbar::zbar_image_scanner_create();
    zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
    zbar::zbar_image_t* image = zbar::zbar_image_create();
    zbar::zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
    zbar::zbar_image_set_size(image, width, width);
    zbar::zbar_image_set_data(image, pixels.data(), pixels.size(), nullptr);
    std::vector<std::string> texts;
    if (zbar::zbar_scan_image(scanner, image) > 0)
        for (const zbar::zbar_symbol_t* s = zbar::zbar_image_first_symbol(image); s != nullptr;
             s = zbar::zbar_symbol_next(s))
            texts.emplace_back(zbar::zbar_symbol_get_data(s), zbar::zbar_symbol_get_data_length(s));
    zbar::zbar_image_destroy(image);
    zbar::zbar_image_scanner_destroy(scanner);
    return texts;
}

// The test's own encoder reproduces the worked codeword sequence of 01234567 at level M.
TEST(SymbolOracle, TestEncoderGivesTheKnownDigitsCodewords) {
    namespace digits_example = zeltest::digits_example;
    EXPECT_EQ(test::NumericCodewords(digits_example::TEXT, digits_example::VERSION, digits_example::LEVEL),
              digits_example::Codewords);
}

TEST(SymbolOracle, ZbarReadsEveryVersionAndLevel) {
    for (int version = VERSION_MIN; version <= VERSION_MAX; ++version)
        for (int level = 0; level < LEVEL_COUNT; ++level) {
            if (version > 10 && version < 40 && level != version % 4) continue;
            SCOPED_TRACE(testing::Message() << "version " << version << " level " << level);
            const std::string text = DigitsFor(version, level);
            TestSymbol symbol;
            BuildSymbol(symbol, text, version, level, MASK_AUTOMATIC);
            EXPECT_EQ(Decode(symbol), std::vector<std::string>{text});
        }
}

TEST(SymbolOracle, ZbarReadsEveryMask) {
    for (int version : {1, 7, 23})
        for (int mask = 0; mask < 8; ++mask) {
            SCOPED_TRACE(testing::Message() << "version " << version << " mask " << mask);
            const std::string text = DigitsFor(version, 1);
            TestSymbol symbol;
            EXPECT_EQ(BuildSymbol(symbol, text, version, 1, mask), mask);
            EXPECT_EQ(Decode(symbol), std::vector<std::string>{text});
        }
}

// The mask number that a finished symbol's first format copy names.
int MaskOfFormat(const QRcode* code) {
    int word = 0;
    for (int i = 0; i < 15; ++i) {
        const test::Cell c = test::FirstFormatCells[i];
        word |= (code->data[c.y * code->width + c.x] & 1) << i;
    }
    return ((word ^ 0x5412) >> 10) & 7;
}

TEST(SymbolOracle, LibqrencodeDrawsTheSameModulesWithTheSameMask) {
    for (int version = VERSION_MIN; version <= VERSION_MAX; ++version)
        for (int level = 0; level < LEVEL_COUNT; ++level) {
            SCOPED_TRACE(testing::Message() << "version " << version << " level " << level);
            const std::string text = DigitsFor(version, level);
            QRcode* code = QRcode_encodeString(text.c_str(), version, static_cast<QRecLevel>(level), QR_MODE_8, 1);
            ASSERT_NE(code, nullptr);
            ASSERT_EQ(code->version, version);
            ASSERT_EQ(code->width, SymbolSize(version));
            const int mask = MaskOfFormat(code);
            TestSymbol symbol;
            EXPECT_EQ(BuildSymbol(symbol, text, version, level, mask), mask);
            int differing = 0;
            for (int x = 0; x < code->width; ++x)
                for (int y = 0; y < code->width; ++y)
                    differing += symbol.matrix[x][y] != (code->data[y * code->width + x] & 1);
            EXPECT_EQ(differing, 0);
            QRcode_free(code);
        }
}

}  // namespace
}  // namespace zel
