#include <gtest/gtest.h>

#include <cstring>

#include "reference/function_patterns.h"
#include "symbol/format_info.h"
#include "symbol/function_patterns.h"
#include "symbol/version_info.h"
#include "symbol_fixtures.h"

namespace zel {
namespace {

using test::CopyMatrix;

// The plain words are checked against the standard's own values, so that the comparisons below
// cannot pass on a fault both forms share.
TEST(FunctionPatternsReference, WordsAreTheStandardsWords) {
    for (const test::StandardFormatWord& c : test::StandardFormatWords)
        EXPECT_EQ(reference::FormatWord(c.level, c.mask), c.word) << c.level;
    const std::pair<int, std::int32_t> versions[] = {{7, 0x07C94}, {8, 0x085BC}, {32, 0x209D5}, {40, 0x28C69}};
    for (const auto& [version, word] : versions) EXPECT_EQ(reference::VersionWord(version), word) << version;
}

// The library's planes hold the fixed dark module, which the plain form draws with the format.
TEST(FunctionPatternsReference, AgreesWithTheLibraryInEveryVersion) {
    for (int version = VERSION_MIN; version <= VERSION_MAX; ++version) {
        SCOPED_TRACE(version);
        ModuleMatrix fast{}, plain{};
        test::DrawFunctionCells(fast, version);
        reference::PlaceFunctionPatterns(plain, version);
        plain[8][SymbolSize(version) - 8] = FUNCTION_DARK;
        ASSERT_EQ(CopyMatrix(fast), CopyMatrix(plain));
    }
}

// The library's format cells, drawn in column bitmaps over the planes the symbol builder starts
// from, against the plain form's cells over its own function patterns, in each size: every cell
// of the square has the same colour, the data cells light in both.
TEST(FunctionPatternsReference, DrawsTheFormatBitsAsTheLibraryDoesForEveryLevelAndMask) {
    for (int version : {1, 2, 6, 7, 21, 40}) {
        const int size = SymbolSize(version);
        for (int level = 0; level < LEVEL_COUNT; ++level)
            for (int mask = 0; mask < MASK_COUNT; ++mask) {
                SCOPED_TRACE(testing::Message() << "version " << version << " level " << level << " mask " << mask);
                SymbolPlanes planes;
                DrawFunctionPlanes(planes, version);
                DrawFormatColumns(planes.colour, size, FormatWords[level][mask]);
                ModuleMatrix plain;
                std::memset(plain, 0x03, sizeof plain);
                reference::PlaceFunctionPatterns(plain, version);
                reference::DrawFormatBits(plain, size, level, mask);
                for (int x = 0; x < size; ++x)
                    for (int y = 0; y < size; ++y) {
                        const bool dark = ((planes.colour.words[y / 64][x] >> (y % 64)) & 1) != 0;
                        ASSERT_EQ(dark, (plain[x][y] & CELL_FUNCTION_DARK) != 0) << x << "," << y;
                    }
            }
    }
}

// Every module the description calls a function module is one in the library's planes, with the
// same colour; the format cells are reserved and only the data cells are left.
TEST(FunctionPatternsReference, DescribesEveryModuleOfEveryVersion) {
    for (int version = VERSION_MIN; version <= VERSION_MAX; ++version) {
        SCOPED_TRACE(version);
        ModuleMatrix fast{};
        test::DrawFunctionCells(fast, version);
        reference::DrawFormatBits(fast, SymbolSize(version), 2, 5);
        const std::int32_t word = reference::FormatWord(2, 5);
        for (int x = 0; x < SymbolSize(version); ++x)
            for (int y = 0; y < SymbolSize(version); ++y) {
                const reference::Module module = reference::ModuleAt(version, x, y);
                std::uint8_t want = 0;
                if (module.kind == reference::ModuleKind::DARK || module.kind == reference::ModuleKind::FIXED_DARK)
                    want = FUNCTION_DARK;
                if (module.kind == reference::ModuleKind::LIGHT) want = FUNCTION_LIGHT;
                if (module.kind == reference::ModuleKind::FORMAT)
                    want = (word >> module.bit) & 1 ? FUNCTION_DARK : FUNCTION_LIGHT;
                ASSERT_EQ(fast[x][y], want) << x << "," << y;
            }
    }
}

}  // namespace
}  // namespace zel
