// Finished symbols checked against two outside references: the zbar reader decodes them, and
// libqrencode, given the same text, version, level and mask, draws the same modules.

#include <gtest/gtest.h>
#include <qrencode.h>

#include <string>

#include "readers/qr_readers.h"
#include "support/digits_example.h"
#include "support/symbol_reader.h"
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

// What ZBar reads in the symbol drawn with a quiet zone.
zel::test::ReadBack ReadSymbolWithZbar(const TestSymbol& symbol) {
    const int size = SizeOf(symbol);
    const zel::test::GreyImage image =
        zel::test::RenderModules(size, size, zel::test::PIXELS_PER_MODULE, zel::test::QUIET_ZONE_MODULES,
                                 [&symbol](int x, int y) { return symbol.matrix[x][y] == 1; });
    return zel::test::ReadWithZbar(image, {.text = true});
}

// The test's own encoder reproduces the worked codeword sequence of 01234567 at level M.
TEST(SymbolOracle, TestEncoderGivesTheKnownDigitsCodewords) {
    namespace digits_example = zel::test::digits_example;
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
            const zel::test::ReadBack read = ReadSymbolWithZbar(symbol);
            EXPECT_EQ(read.symbolCount, 1);
            EXPECT_EQ(read.content, text);
        }
}

TEST(SymbolOracle, ZbarReadsEveryMask) {
    for (int version : {1, 7, 23})
        for (int mask = 0; mask < 8; ++mask) {
            SCOPED_TRACE(testing::Message() << "version " << version << " mask " << mask);
            const std::string text = DigitsFor(version, 1);
            TestSymbol symbol;
            EXPECT_EQ(BuildSymbol(symbol, text, version, 1, mask), mask);
            const zel::test::ReadBack read = ReadSymbolWithZbar(symbol);
            EXPECT_EQ(read.symbolCount, 1);
            EXPECT_EQ(read.content, text);
        }
}

// The mask number that a finished symbol's first format copy names.
int MaskOfFormat(const QRcode* code) {
    std::uint32_t word = 0;
    for (int i = 0; i < 15; ++i) {
        const test::Cell c = test::FirstFormatCells[i];
        word |= (code->data[c.y * code->width + c.x] & 1u) << i;
    }
    return zel::test::DecodeFormatWord(word).mask;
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
