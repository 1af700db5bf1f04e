#include "symbol/version_info.h"

#include <gtest/gtest.h>

#include <bit>

#include "symbol_fixtures.h"

namespace zel {
namespace {

using test::CountCells;
using test::SizeOf;
using test::StartSymbol;

// The word as the bottom-left block holds it: bit i at (i / 3, size - 11 + i % 3).
std::int32_t ReadBottomLeftWord(int size) {
    std::int32_t word = 0;
    for (int i = 0; i < 18; ++i)
        if (encoderState.matrix[i / 3][size - 11 + i % 3] == FUNCTION_DARK) word |= 1 << i;
    return word;
}

TEST(DrawVersionBits, WritesTheWordsOfTheStandard) {
    struct Case {
        int version;
        std::int32_t word;
    };
    const Case cases[] = {{7, 0x07C94}, {8, 0x085BC}, {32, 0x209D5}, {40, 0x28C69}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        EXPECT_EQ(VersionWord(c.version), c.word);
        StartSymbol(c.version);
        DrawVersionBits();
        EXPECT_EQ(ReadBottomLeftWord(SizeOf(c.version)), c.word);
        EXPECT_EQ(CountCells([](int, int, std::uint8_t cell) { return cell != 0; }), 36);
    }
}

TEST(DrawVersionBits, PutsVersion7AndVersion40InTheirBlocks) {
    StartSymbol(7);
    DrawVersionBits();
    const ModuleMatrix& m = encoderState.matrix;
    EXPECT_EQ(m[0][34], FUNCTION_LIGHT);
    EXPECT_EQ(m[34][0], FUNCTION_LIGHT);
    EXPECT_EQ(m[0][36], FUNCTION_DARK);
    EXPECT_EQ(m[36][0], FUNCTION_DARK);
    EXPECT_EQ(m[5][36], FUNCTION_LIGHT);
    EXPECT_EQ(m[36][5], FUNCTION_LIGHT);
    EXPECT_EQ(CountCells([](int x, int y, std::uint8_t cell) {
                  const bool bottomLeft = x <= 5 && y >= 34 && y <= 36;
                  const bool topRight = y <= 5 && x >= 34 && x <= 36;
                  return (cell != 0) != (bottomLeft || topRight);
              }),
              0);
    StartSymbol(40);
    DrawVersionBits();
    EXPECT_EQ(CountCells([](int x, int y, std::uint8_t cell) {
                  const bool bottomLeft = x <= 5 && y >= 166 && y <= 168;
                  const bool topRight = y <= 5 && x >= 166 && x <= 168;
                  return (cell != 0) != (bottomLeft || topRight);
              }),
              0);
}

TEST(DrawVersionBits, WritesNothingBelowVersion7) {
    for (int v = 1; v <= 6; ++v) {
        StartSymbol(v);
        DrawVersionBits();
        EXPECT_EQ(CountCells([](int, int, std::uint8_t cell) { return cell != 0; }), 0) << v;
    }
}

TEST(DrawVersionBits, MakesTheTwoCopiesTransposesOfEachOther) {
    for (int v = 7; v <= VERSION_MAX; ++v) {
        SCOPED_TRACE(v);
        StartSymbol(v);
        DrawVersionBits();
        const int size = SizeOf(v);
        for (int a = 0; a < 6; ++a)
            for (int b = size - 11; b <= size - 9; ++b) {
                EXPECT_NE(encoderState.matrix[a][b], 0);
                EXPECT_EQ(encoderState.matrix[a][b], encoderState.matrix[b][a]);
            }
        EXPECT_EQ(ReadBottomLeftWord(size) >> 12, v);
    }
}

// A BCH (18, 6) code corrects three errors: any two of its words differ in at least 8 bits.
TEST(VersionWord, KeepsTheCodeDistanceOfTheStandard) {
    for (int a = 7; a <= VERSION_MAX; ++a)
        for (int b = a + 1; b <= VERSION_MAX; ++b)
            EXPECT_GE(std::popcount(static_cast<unsigned>(VersionWord(a) ^ VersionWord(b))), 8) << a << " " << b;
}

}  // namespace
}  // namespace zel
