/*
 * Checks the version information both as a bare word and as drawn cells. DrawVersionCells draws
 * into planes and turns them into a matrix in which 0 means that nothing was drawn, and
 * ReadBottomLeftWord gathers one copy back into an integer. Expected words and positions are
 * written out by hand, and the transpose test extends the check to the second copy.
 */
#include "symbol/version_info.h"

#include <gtest/gtest.h>

#include <bit>

#include "symbol_fixtures.h"

namespace zel {
namespace {

using test::CountCells;

// The version cells of `version` as the symbol builder draws them into its planes, read into cells.
void DrawVersionCells(ModuleMatrix& matrix, int version) {
    // Cleared first, because ReadPlanes looks at every module of the square, not just those drawn
    // here.
    SymbolPlanes planes{};
    DrawVersionColumns(planes, version);
    test::ReadPlanes(planes, SymbolSize(version), matrix);
}

// The word as the bottom-left block holds it: bit i at (i / 3, size - 11 + i % 3).
std::int32_t ReadBottomLeftWord(const ModuleMatrix& matrix, int size) {
    std::int32_t word = 0;
    // At size 45, bit 0 is read at (0, 34) and bit 17 at (5, 36). A light cell and an undrawn one
    // both read as 0, so callers must check separately that the cells were drawn.
    for (int i = 0; i < 18; ++i)
        if (matrix[i / 3][size - 11 + i % 3] == FUNCTION_DARK) word |= 1 << i;
    return word;
}

TEST(DrawVersionColumns, WritesTheWordsOfTheStandard) {
    struct Case {
        int version;
        std::int32_t word;
    };
    const Case cases[] = {{7, 0x07C94}, {8, 0x085BC}, {32, 0x209D5}, {40, 0x28C69}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        EXPECT_EQ(VersionWord(c.version), c.word);
        ModuleMatrix matrix{};
        DrawVersionCells(matrix, c.version);
        EXPECT_EQ(ReadBottomLeftWord(matrix, SymbolSize(c.version)), c.word);
        // Two copies of 18 bits; light modules count too, since FUNCTION_LIGHT is not 0.
        EXPECT_EQ(CountCells(matrix, [](int, int, std::uint8_t cell) { return cell != 0; }), 36);
    }
}

TEST(DrawVersionColumns, PutsVersion7AndVersion40InTheirBlocks) {
    ModuleMatrix m{};
    DrawVersionCells(m, 7);
    // 0x07C94 has bits 0 and 17 clear and bit 2 set, hence light, light and dark at these places.
    EXPECT_EQ(m[0][34], FUNCTION_LIGHT);
    EXPECT_EQ(m[34][0], FUNCTION_LIGHT);
    EXPECT_EQ(m[0][36], FUNCTION_DARK);
    EXPECT_EQ(m[36][0], FUNCTION_DARK);
    EXPECT_EQ(m[5][36], FUNCTION_LIGHT);
    EXPECT_EQ(m[36][5], FUNCTION_LIGHT);
    EXPECT_EQ(CountCells(m,
                         [](int x, int y, std::uint8_t cell) {
                             const bool bottomLeft = x <= 5 && y >= 34 && y <= 36;
                             const bool topRight = y <= 5 && x >= 34 && x <= 36;
                             // Counts a cell drawn outside the blocks as well as one left blank
                             // inside them.
                             return (cell != 0) != (bottomLeft || topRight);
                         }),
              0);
    // Size 177 puts the blocks at 166 to 168.
    ModuleMatrix largest{};
    DrawVersionCells(largest, 40);
    EXPECT_EQ(CountCells(largest,
                         [](int x, int y, std::uint8_t cell) {
                             const bool bottomLeft = x <= 5 && y >= 166 && y <= 168;
                             const bool topRight = y <= 5 && x >= 166 && x <= 168;
                             return (cell != 0) != (bottomLeft || topRight);
                         }),
              0);
}

TEST(DrawVersionColumns, WritesNothingBelowVersion7) {
    for (int v = 1; v <= 6; ++v) {
        ModuleMatrix matrix{};
        DrawVersionCells(matrix, v);
        EXPECT_EQ(CountCells(matrix, [](int, int, std::uint8_t cell) { return cell != 0; }), 0) << v;
    }
}

TEST(DrawVersionColumns, MakesTheTwoCopiesTransposesOfEachOther) {
    for (int v = 7; v <= VERSION_MAX; ++v) {
        SCOPED_TRACE(v);
        ModuleMatrix matrix{};
        DrawVersionCells(matrix, v);
        const int size = SymbolSize(v);
        for (int a = 0; a < 6; ++a)
            for (int b = size - 11; b <= size - 9; ++b) {
                EXPECT_NE(matrix[a][b], 0);
                EXPECT_EQ(matrix[a][b], matrix[b][a]);
            }
        // The top six of the 18 bits are the version itself: 0x28C69 >> 12 is 40.
        EXPECT_EQ(ReadBottomLeftWord(matrix, size) >> 12, v);
    }
}

// A BCH (18, 6) code corrects three errors: any two of its words differ in at least 8 bits.
TEST(VersionWord, KeepsTheCodeDistanceOfTheStandard) {
    // Starting b at a + 1 takes each pair once and keeps a word from being compared with itself,
    // which would give distance 0.
    for (int a = 7; a <= VERSION_MAX; ++a)
        for (int b = a + 1; b <= VERSION_MAX; ++b)
            EXPECT_GE(std::popcount(static_cast<unsigned>(VersionWord(a) ^ VersionWord(b))), 8) << a << " " << b;
}

}  // namespace
}  // namespace zel
