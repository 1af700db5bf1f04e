#include "symbol/format_info.h"

#include <gtest/gtest.h>

#include <bit>

#include "symbol/function_patterns.h"
#include "symbol_fixtures.h"

namespace zel {
namespace {

using test::CopyMatrix;
using test::CountCells;
using test::StartSymbol;

struct Cell {
    int x, y;
};

Cell FirstCopyCell(int bit) {
    static constexpr Cell cells[15] = {{8, 0}, {8, 1}, {8, 2}, {8, 3}, {8, 4}, {8, 5}, {8, 7}, {8, 8},
                                       {7, 8}, {5, 8}, {4, 8}, {3, 8}, {2, 8}, {1, 8}, {0, 8}};
    return cells[bit];
}

Cell SecondCopyCell(int bit, int size) { return bit < 8 ? Cell{size - 1 - bit, 8} : Cell{8, size - 15 + bit}; }

template <class Where>
std::int32_t ReadWord(Where where) {
    std::int32_t word = 0;
    for (int i = 0; i < 15; ++i) {
        const Cell c = where(i);
        const std::uint8_t cell = encoderState.matrix[c.x][c.y];
        EXPECT_TRUE(cell == FUNCTION_DARK || cell == FUNCTION_LIGHT) << c.x << "," << c.y;
        if (cell == FUNCTION_DARK) word |= 1 << i;
    }
    return word;
}

TEST(DrawFormatBits, WritesTheWordsOfTheStandard) {
    struct Case {
        int level, mask;
        std::int32_t word;
    };
    const Case cases[] = {{1, 0, 0x5412}, {0, 0, 0x77C4}, {2, 0, 0x355F},
                          {3, 0, 0x1689}, {1, 3, 0x5B4B}, {3, 7, 0x083B}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << " " << c.mask);
        EXPECT_EQ(FormatWord(c.level, c.mask), c.word);
        StartSymbol(1, c.level);
        DrawFormatBits(c.mask);
        EXPECT_EQ(ReadWord(FirstCopyCell), c.word);
        EXPECT_EQ(ReadWord([](int bit) { return SecondCopyCell(bit, 21); }), c.word);
    }
}

TEST(DrawFormatBits, PutsTheSecondCopyOfVersion1InItsCells) {
    StartSymbol(1, 1);
    DrawFormatBits(0);  // 0x5412: every cell written, the dark ones where the word has a 1
    EXPECT_EQ(CountCells([](int x, int y, std::uint8_t cell) {
                  const bool row = y == 8 && x >= 13 && x <= 20;
                  const bool column = x == 8 && y >= 13 && y <= 20;
                  const bool first = (x == 8 && y <= 8 && y != 6) || (y == 8 && x <= 7 && x != 6);
                  return (cell != 0) != (row || column || first);
              }),
              0);
    EXPECT_EQ(encoderState.matrix[20][8], FUNCTION_LIGHT);  // bit 0 of 0x5412
    EXPECT_EQ(encoderState.matrix[19][8], FUNCTION_DARK);   // bit 1
    EXPECT_EQ(encoderState.matrix[8][14], FUNCTION_LIGHT);  // bit 8
    EXPECT_EQ(encoderState.matrix[8][20], FUNCTION_DARK);   // bit 14
    EXPECT_EQ(encoderState.matrix[8][13], FUNCTION_DARK);   // the fixed dark module
}

TEST(DrawFormatBits, KeepsBothCopiesEqualAndTheDarkModuleDark) {
    for (int version : {1, 7, 40})
        for (int level = 0; level < 4; ++level)
            for (int mask = 0; mask < 8; ++mask) {
                SCOPED_TRACE(testing::Message() << version << " " << level << " " << mask);
                StartSymbol(version, level);
                PlaceFunctionPatterns();
                DrawFormatBits(mask);
                const int size = test::SizeOf(version);
                const std::int32_t first = ReadWord(FirstCopyCell);
                EXPECT_EQ(first, FormatWord(level, mask));
                EXPECT_EQ(ReadWord([size](int bit) { return SecondCopyCell(bit, size); }), first);
                EXPECT_EQ(((first ^ 0x5412) >> 10) & 7, mask);
                EXPECT_EQ(encoderState.matrix[8][size - 8], FUNCTION_DARK);
                EXPECT_EQ(encoderState.matrix[8][6], FUNCTION_DARK);
                EXPECT_EQ(encoderState.matrix[6][8], FUNCTION_DARK);
            }
}

TEST(DrawFormatBits, LeavesWhatTheLastCallAloneWouldLeave) {
    for (int first = 0; first < 8; ++first)
        for (int second = 0; second < 8; ++second) {
            StartSymbol(2, 3);
            PlaceFunctionPatterns();
            DrawFormatBits(second);
            const auto alone = CopyMatrix();
            StartSymbol(2, 3);
            PlaceFunctionPatterns();
            DrawFormatBits(first);
            DrawFormatBits(second);
            EXPECT_EQ(CopyMatrix(), alone) << first << " " << second;
        }
}

// A BCH (15, 5) code corrects three errors: any two of the 32 words differ in at least 7 bits.
TEST(FormatWord, KeepsTheCodeDistanceOfTheStandard) {
    for (int a = 0; a < 32; ++a)
        for (int b = a + 1; b < 32; ++b) {
            const auto wa = static_cast<unsigned>(FormatWord(a / 8, a % 8));
            const auto wb = static_cast<unsigned>(FormatWord(b / 8, b % 8));
            EXPECT_GE(std::popcount(wa ^ wb), 7) << a << " " << b;
        }
}

// A mask or level outside the table still picks a word inside it: the last one, mask 7 or
// level H, which is also the pattern ApplyMask uses for such a mask.
TEST(DrawFormatBits, StaysInsideItsTableForNumbersOutOfRange) {
    for (int mask : {-1, -100, 8, 1000}) {
        StartSymbol(1, 1);
        DrawFormatBits(mask);
        EXPECT_EQ(ReadWord(FirstCopyCell), FormatWord(1, 7)) << mask;
    }
    StartSymbol(1, 9);
    DrawFormatBits(2);
    EXPECT_EQ(ReadWord(FirstCopyCell), FormatWord(3, 2));
}

}  // namespace
}  // namespace zel
