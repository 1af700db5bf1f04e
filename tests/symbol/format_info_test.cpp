#include "symbol/format_info.h"

#include <gtest/gtest.h>

#include <bit>

#include "reference/function_patterns.h"
#include "support/symbol_reader.h"
#include "symbol/function_patterns.h"
#include "symbol_fixtures.h"

namespace zel {
namespace {

using test::Cell;
using test::CopyMatrix;
using test::CountCells;

// The word a copy holds, bit i from cell where(i); every one of its cells is a whole function byte.
template <class Where>
std::int32_t ReadWord(const ModuleMatrix& matrix, Where where) {
    std::int32_t word = 0;
    for (int i = 0; i < 15; ++i) {
        const Cell c = where(i);
        const std::uint8_t cell = matrix[c.x][c.y];
        EXPECT_TRUE(cell == FUNCTION_DARK || cell == FUNCTION_LIGHT) << c.x << "," << c.y;
        if (cell == FUNCTION_DARK) word |= 1 << i;
    }
    return word;
}

std::int32_t ReadFirstCopy(const ModuleMatrix& matrix) {
    return ReadWord(matrix, [](int bit) { return test::FirstFormatCells[bit]; });
}

std::int32_t ReadSecondCopy(const ModuleMatrix& matrix, int size) {
    return ReadWord(matrix, [size](int bit) { return test::SecondFormatCell(bit, size); });
}

TEST(ReferenceDrawFormatBits, WritesTheWordsOfTheStandard) {
    for (const test::StandardFormatWord& c : test::StandardFormatWords) {
        SCOPED_TRACE(testing::Message() << c.level << " " << c.mask);
        EXPECT_EQ(FormatWord(c.level, c.mask), c.word);
        ModuleMatrix matrix{};
        reference::DrawFormatBits(matrix, 21, c.level, c.mask);
        EXPECT_EQ(ReadFirstCopy(matrix), c.word);
        EXPECT_EQ(ReadSecondCopy(matrix, 21), c.word);
    }
}

TEST(ReferenceDrawFormatBits, PutsTheSecondCopyOfVersion1InItsCells) {
    ModuleMatrix matrix{};
    reference::DrawFormatBits(matrix, 21, 1, 0);  // 0x5412: every cell written, the dark ones where the word has a 1
    EXPECT_EQ(CountCells(matrix,
                         [](int x, int y, std::uint8_t cell) {
                             const bool row = y == 8 && x >= 13 && x <= 20;
                             const bool column = x == 8 && y >= 13 && y <= 20;
                             const bool first = (x == 8 && y <= 8 && y != 6) || (y == 8 && x <= 7 && x != 6);
                             return (cell != 0) != (row || column || first);
                         }),
              0);
    EXPECT_EQ(matrix[20][8], FUNCTION_LIGHT);  // bit 0 of 0x5412
    EXPECT_EQ(matrix[19][8], FUNCTION_DARK);   // bit 1
    EXPECT_EQ(matrix[8][14], FUNCTION_LIGHT);  // bit 8
    EXPECT_EQ(matrix[8][20], FUNCTION_DARK);   // bit 14
    EXPECT_EQ(matrix[8][13], FUNCTION_DARK);   // the fixed dark module
}

TEST(ReferenceDrawFormatBits, KeepsBothCopiesEqualAndTheDarkModuleDark) {
    for (int version : {1, 7, 40})
        for (int level = 0; level < 4; ++level)
            for (int mask = 0; mask < 8; ++mask) {
                SCOPED_TRACE(testing::Message() << version << " " << level << " " << mask);
                ModuleMatrix matrix{};
                reference::PlaceFunctionPatterns(matrix, version);
                const int size = SymbolSize(version);
                reference::DrawFormatBits(matrix, size, level, mask);
                const std::int32_t first = ReadFirstCopy(matrix);
                EXPECT_EQ(first, FormatWord(level, mask));
                EXPECT_EQ(ReadSecondCopy(matrix, size), first);
                EXPECT_EQ(zel::test::DecodeFormatWord(static_cast<std::uint32_t>(first)).mask, mask);
                EXPECT_EQ(matrix[8][size - 8], FUNCTION_DARK);
                EXPECT_EQ(matrix[8][6], FUNCTION_DARK);
                EXPECT_EQ(matrix[6][8], FUNCTION_DARK);
            }
}

TEST(ReferenceDrawFormatBits, LeavesWhatTheLastCallAloneWouldLeave) {
    for (int first = 0; first < 8; ++first)
        for (int second = 0; second < 8; ++second) {
            ModuleMatrix alone{};
            reference::PlaceFunctionPatterns(alone, 2);
            reference::DrawFormatBits(alone, 25, 3, second);
            ModuleMatrix both{};
            reference::PlaceFunctionPatterns(both, 2);
            reference::DrawFormatBits(both, 25, 3, first);
            reference::DrawFormatBits(both, 25, 3, second);
            EXPECT_EQ(CopyMatrix(both), CopyMatrix(alone)) << first << " " << second;
        }
}

// Every bit of every lane is set exactly where the plain rule puts a dark format cell, in both of
// its lines: sizes whose row 8, crossing cells or bottom runs fall in a higher lane or straddle
// two lanes are all among the versions.
TEST(DrawFormatLines, SetsTheDarkFormatCellsInBothLinesAndNothingElse) {
    for (int version = 1; version <= 40; ++version)
        for (int level = 0; level < 4; ++level)
            for (int mask = 0; mask < 8; ++mask) {
                const int size = SymbolSize(version);
                ModuleLines lines{};
                DrawFormatLines(lines, size, level, mask);
                ModuleLines want{};
                const std::int32_t word = reference::FormatWord(level, mask);
                for (int x = 0; x < size; ++x)
                    for (int y = 0; y < size; ++y) {
                        const int bit = reference::FormatBitAt(size, x, y);
                        if (bit < 0 || ((word >> bit) & 1) == 0) continue;
                        LineBit bits[2];
                        FindModuleBits(bits, size, x, y);
                        for (const LineBit& b : bits) want.words[b.lane][b.slot] |= b.bit;
                    }
                for (int w = 0; w < LINE_LANES; ++w)
                    for (int slot = 0; slot < LINE_SLOTS; ++slot)
                        ASSERT_EQ(lines.words[w][slot], want.words[w][slot])
                            << "version " << version << " level " << level << " mask " << mask << " lane " << w
                            << " slot " << slot;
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

#ifndef NDEBUG
// The driver rejects a level or mask outside 0..3 and 0..7; the word table must not be read past its end.
TEST(DrawFormatLinesDeathTest, AssertsALevelAndAMaskInsideTheTable) {
    ModuleLines lines{};
    EXPECT_DEATH(DrawFormatLines(lines, 21, 1, 8), "");
    EXPECT_DEATH(DrawFormatLines(lines, 21, 4, 2), "");
}
#endif

}  // namespace
}  // namespace zel
