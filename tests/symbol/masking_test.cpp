#include "symbol/masking.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "reference/function_patterns.h"
#include "reference/masking.h"
#include "reference/placement.h"
#include "symbol/format_info.h"
#include "symbol/function_patterns.h"
#include "symbol/placement.h"
#include "symbol_fixtures.h"

namespace zel {
namespace {

using test::CopyMatrix;
using test::TestSymbol;

// Cells with and without each of the function, function-dark, data-dark and masked-dark bits.
constexpr std::uint8_t MixedCells[] = {0x00, 0x01, 0x02, 0x03, 0x20, 0x30};

// Random cells of that kind all over the matrix, inside the square and outside it.
void RandomCells(ModuleMatrix& matrix, std::mt19937& random) {
    for (int x = 0; x < MATRIX_SIZE; ++x)
        for (int y = 0; y < MATRIX_SIZE; ++y) matrix[x][y] = MixedCells[random() % 6];
}

TEST(MaskCondition, FollowsTheEightConditionsOfTheStandard) {
    // Mask 1 inverts every other row, mask 2 every third column: x is the first index. Planes with
    // no function cells leave every cell to the mask but the format cells, which these are not.
    ModuleMatrix matrix{};
    SymbolPlanes planes{};
    WriteMaskedSymbol(matrix, planes, 21, 0, 1);
    EXPECT_EQ(matrix[9][0], 1);
    EXPECT_EQ(matrix[9][1], 0);
    planes = {};
    WriteMaskedSymbol(matrix, planes, 21, 0, 2);
    EXPECT_EQ(matrix[9][1], 1);
    EXPECT_EQ(matrix[10][1], 0);
    // Patterns 000 to 111 on the top-left 6 x 6 corner, rows top down, 1 where inverted.
    static constexpr const char* Corners[8] = {
        "101010010101101010010101101010010101", "111111000000111111000000111111000000",
        "100100100100100100100100100100100100", "100100001001010010100100001001010010",
        "111000111000000111000111111000111000", "111111100000100100101010100100100000",
        "111111111000110110101010101101100011", "101010000111100011010101111000011100",
    };
    for (int m = 0; m < 8; ++m) {
        std::string corner;
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j) corner.push_back(MaskCondition(m, i, j) ? '1' : '0');
        EXPECT_EQ(corner, Corners[m]) << m;
    }
}

// The planes of real symbols, finished in one pass, against the plain steps on the laid matrix:
// the format word, the mask, 1 for dark and 0 for light; cells outside the square keep their bytes.
// In versions 12 and 28 the format cells below the fixed dark module cross into the next lane.
// Every version, in both builds: the AVX2 build's last 32 cells of a column cross a lane in
// versions such as 12, 14 and 28.
TEST(WriteMaskedSymbol, LeavesWhatTheFormatTheMaskAndTheCollapseLeave) {
    std::mt19937 random(7);
    for (int version = VERSION_MIN; version <= VERSION_MAX; ++version) {
        const int size = SymbolSize(version);
        TestSymbol symbol;
        test::StartSymbol(symbol, version, 0);
        symbol.codewords.count = VersionTable[version].codewordCount;
        for (int i = 0; i < symbol.codewords.count; ++i)
            symbol.codewords.bytes[i] = static_cast<std::uint8_t>(random());
        for (int mask = 0; mask < MASK_COUNT; ++mask) {
            const int level = mask % LEVEL_COUNT;
            SCOPED_TRACE(testing::Message() << "version " << version << " mask " << mask);
            ModuleMatrix fast;
            RandomCells(fast, random);
            ModuleMatrix plain;
            std::memcpy(plain, fast, sizeof plain);
            for (int x = 0; x < size; ++x) std::memset(plain[x], 0, static_cast<std::size_t>(size));
            reference::PlaceFunctionPatterns(plain, version);
            reference::PlaceDataModules(plain, symbol.codewords, size);
            reference::DrawFormatBits(plain, size, level, mask);
            reference::ApplyMaskAndCollapse(plain, size, mask);
            for (WritingCode code : {WritingCode::PORTABLE, WritingCode::WIDE_VECTORS, WritingCode::MASK_REGISTERS}) {
                SCOPED_TRACE(testing::Message() << "code " << static_cast<int>(code));
                ModuleMatrix written;
                std::memcpy(written, fast, sizeof written);
                SymbolPlanes planes;
                DrawFunctionPlanes(planes, version);
                PlaceCodewordBits(planes, symbol.codewords, size);
                WriteMaskedSymbolWith(code, written, planes, size, level, mask);
                ASSERT_EQ(CopyMatrix(written), CopyMatrix(plain));
            }
        }
    }
}

#ifndef NDEBUG
// The driver rejects a mask outside -1..7, and the builder resolves -1 before masking.
TEST(WriteMaskedSymbolDeathTest, AssertsAMaskFrom0To7) {
    ModuleMatrix matrix{};
    SymbolPlanes planes{};
    EXPECT_DEATH(WriteMaskedSymbol(matrix, planes, 21, 0, 8), "");
    EXPECT_DEATH(WriteMaskedSymbol(matrix, planes, 21, 0, MASK_AUTOMATIC), "");
}
#endif

}  // namespace
}  // namespace zel
