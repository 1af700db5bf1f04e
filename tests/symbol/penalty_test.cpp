#include "symbol/penalty.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>

#include "penalty_reference.h"
#include "symbol/format_info.h"
#include "symbol/function_patterns.h"
#include "symbol/masking.h"
#include "symbol/placement.h"
#include "symbol_fixtures.h"

namespace zel {
namespace {

using test::SizeOf;
using test::StartSymbol;

// Scores the line given as 0 and 1 characters with a reference rule.
template <class Rule>
std::int32_t LinePoints(Rule rule, const std::string& line) {
    return rule([&](int p) { return line[static_cast<size_t>(p)] == '1'; }, static_cast<int>(line.size()));
}

std::int32_t RunPoints(const std::string& line) {
    return LinePoints([](auto dark, int size) { return reference::RunPoints(dark, size); }, line);
}
std::int32_t FinderPoints(const std::string& line) {
    return LinePoints([](auto dark, int size) { return reference::FinderPoints(dark, size); }, line);
}

void Fill(int size, std::uint8_t cell) {
    encoderState.symbolSize = size;
    for (int x = 0; x < size; ++x)
        for (int y = 0; y < size; ++y) encoderState.matrix[x][y] = cell;
}

void Checkerboard(int size) {
    encoderState.symbolSize = size;
    for (int x = 0; x < size; ++x)
        for (int y = 0; y < size; ++y) encoderState.matrix[x][y] = (x + y) % 2 == 0 ? 0x01 : 0x00;
}

// Both scores, which must agree; the fast one is returned.
std::int32_t Score() {
    const std::int32_t fast = ScorePenalty();
    EXPECT_EQ(fast, reference::ScorePenalty());
    return fast;
}

TEST(ScorePenalty, ScoresAnAllLightAndAnAllDarkSymbol2098) {
    for (std::uint8_t cell : {0x00, 0x30, 0x01}) {
        ResetEncoderState();
        Fill(21, cell);
        EXPECT_EQ(Score(), 2098) << int{cell};
        const auto parts = reference::ScorePenaltyParts();
        EXPECT_EQ(parts.columnRuns + parts.rowRuns, 798);
        EXPECT_EQ(parts.blocks, 1200);
        EXPECT_EQ(parts.balance, 100);
    }
}

TEST(ReferencePenalty, ScoresRunsOfFiveOrMore) {
    struct Case {
        const char* line;
        std::int32_t points;
    };
    const Case cases[] = {
        {"010111101010101010101", 0},   // a run of 4
        {"010111110101010101010", 3},   // a run of 5
        {"010111111010101010101", 4},   // a run of 6
        {"000000000000000000000", 19},  // one colour
        {"111110101000001010101", 6},   // two runs of 5
        {"101010101010101000000", 4},   // a run of 6 at the end
        {"101010101010101010000", 0},   // a run of 4 at the end
    };
    for (const Case& c : cases) EXPECT_EQ(RunPoints(c.line), c.points) << c.line;
}

TEST(ReferencePenalty, ScoresFinderLikePatternsOnlyWithLightSurroundings) {
    struct Case {
        const char* line;
        std::int32_t points;
    };
    const Case cases[] = {
        {"000010111010000000000", 40}, {"000010111011000000000", 0}, {"110010111010000000000", 40},
        {"101110100000000000000", 40}, {"101110110000000000000", 0}, {"000000000000001011101", 40},
        {"000000000000011011101", 0},  {"100010111010001000000", 0},
        {"000010111010000101110", 40},  // light on both sides scores once
    };
    for (const Case& c : cases) EXPECT_EQ(FinderPoints(c.line), c.points) << c.line;
}

// The fast scorer sees a line the same way whether it is a row or a column and where it lies.
TEST(ScorePenalty, AgreesWithTheReferenceOnSingleLines) {
    const char* lines[] = {"000010111010000000000", "000010111011000000000", "110010111010000000000",
                           "101110100000000000000", "101110110000000000000", "000000000000001011101",
                           "000000000000011011101", "100010111010001000000", "010111110101010101010"};
    for (const char* line : lines)
        for (int at : {0, 1, 10, 20})
            for (bool column : {false, true}) {
                SCOPED_TRACE(testing::Message() << line << " " << at << " " << column);
                ResetEncoderState();
                Checkerboard(21);
                for (int p = 0; p < 21; ++p) {
                    const std::uint8_t cell = line[p] == '1' ? 0x30 : 0x20;
                    if (column)
                        encoderState.matrix[at][p] = cell;
                    else
                        encoderState.matrix[p][at] = cell;
                }
                Score();
                const std::int32_t finders =
                    column ? reference::ColumnFinderPoints(at) : reference::RowFinderPoints(at);
                EXPECT_EQ(finders, FinderPoints(line));
            }
}

TEST(ScorePenalty, AddsTwelveForAThreeByThreeBlockInACheckerboard) {
    ResetEncoderState();
    Checkerboard(21);
    const std::int32_t plain = Score();
    EXPECT_EQ(reference::BlockPoints(), 0);
    for (int x = 9; x < 12; ++x)
        for (int y = 9; y < 12; ++y) encoderState.matrix[x][y] = 0x01;
    EXPECT_EQ(reference::BlockPoints(), 12);
    // The block's middle row and column also join the checkerboard into runs of five.
    EXPECT_EQ(reference::RowRunPoints(10) + reference::ColumnRunPoints(10), 6);
    EXPECT_EQ(Score() - plain, 12 + 6);
}

TEST(ScorePenalty, ScoresTheBalanceByTheTruncatedLightPercentage) {
    struct Case {
        int dark;
        std::int32_t points;
    };
    const Case cases[] = {{198, 10}, {199, 0}, {220, 0}, {238, 0}, {239, 10}, {0, 100}, {441, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dark);
        ResetEncoderState();
        Fill(21, 0x00);
        // Dark modules scattered by a fixed permutation, so that the other rules vary too.
        std::mt19937 random(static_cast<unsigned>(c.dark));
        std::vector<int> cells(441);
        for (int i = 0; i < 441; ++i) cells[static_cast<size_t>(i)] = i;
        std::shuffle(cells.begin(), cells.end(), random);
        for (int i = 0; i < c.dark; ++i) encoderState.matrix[cells[static_cast<size_t>(i)] / 21][cells[static_cast<size_t>(i)] % 21] = 0x03;
        EXPECT_EQ(reference::BalancePoints(), c.points);
        Score();
    }
}

TEST(ScorePenalty, GetsSevenHundredTwentyFromTheThreeFinders) {
    for (int version : {1, 2, 10, 40}) {
        SCOPED_TRACE(version);
        StartSymbol(version);
        const int size = SizeOf(version);
        DrawFinder(0, 0);
        DrawFinder(size - 7, 0);
        DrawFinder(0, size - 7);
        const auto parts = reference::ScorePenaltyParts();
        EXPECT_EQ(parts.columnFinders + parts.rowFinders, 720);
        Score();
    }
}

TEST(ScorePenalty, ReadsDarknessFromBits0x10And0x01Only) {
    for (std::uint8_t light : {0x00, 0x20, 0x02})
        for (std::uint8_t dark : {0x30, 0x01, 0x03}) {
            ResetEncoderState();
            Checkerboard(21);
            const std::int32_t plain = Score();
            for (int x = 0; x < 21; ++x)
                for (int y = 0; y < 21; ++y) encoderState.matrix[x][y] = encoderState.matrix[x][y] ? dark : light;
            EXPECT_EQ(Score(), plain) << int{light} << " " << int{dark};
        }
}

TEST(ScorePenalty, ChangesNothingAndRepeatsItsScore) {
    StartSymbol(3);
    PlaceFunctionPatterns();
    test::SetCodewords(test::NumericCodewords("31415926535897932384626433", 3, 2));
    PlaceDataModules();
    ApplyMask(4);
    DrawFormatBits(4);
    const auto before = test::CopyMatrix();
    const std::int32_t first = ScorePenalty();
    EXPECT_EQ(ScorePenalty(), first);
    EXPECT_EQ(test::CopyMatrix(), before);
}

// Cell values as the builder leaves them, light and dark.
constexpr std::uint8_t kCells[] = {0x00, 0x02, 0x20, 0x01, 0x03, 0x30};

// Random modules with finder-like patterns and light margins planted near edges and anywhere.
void RandomMatrix(int size, std::mt19937& random, int darkPerMille) {
    encoderState.symbolSize = size;
    std::uniform_int_distribution<int> perMille(0, 999);
    std::uniform_int_distribution<int> light(0, 2);
    std::uniform_int_distribution<int> darkCell(3, 5);
    for (int x = 0; x < MATRIX_SIZE; ++x)
        for (int y = 0; y < MATRIX_SIZE; ++y) {
            const bool inside = x < size && y < size;
            const bool dark = perMille(random) < darkPerMille;
            encoderState.matrix[x][y] = inside ? kCells[dark ? darkCell(random) : light(random)] : 0;
        }
    const char* planted[] = {"00001011101", "10111010000", "0000101110100000", "1011101", "000010111011"};
    std::uniform_int_distribution<int> pick(0, 4);
    std::uniform_int_distribution<int> near(-3, 3);
    std::uniform_int_distribution<int> anywhere(-3, size - 1);
    std::uniform_int_distribution<int> line(0, size - 1);
    for (int n = size / 3; n > 0; --n) {
        const std::string pattern = planted[pick(random)];
        const int length = static_cast<int>(pattern.size());
        const int other = line(random);
        const int where = pick(random) % 3;
        const int start = where == 0 ? near(random) : where == 1 ? size - length + near(random) : anywhere(random);
        const bool column = (random() & 1) != 0;
        for (int i = 0; i < length; ++i) {
            const int p = start + i;
            if (p < 0 || p >= size) continue;
            const std::uint8_t cell = pattern[static_cast<size_t>(i)] == '1' ? 0x30 : 0x20;
            if (column)
                encoderState.matrix[other][p] = cell;
            else
                encoderState.matrix[p][other] = cell;
        }
    }
}

TEST(ScorePenalty, MatchesTheReferenceOnRandomMatrices) {
    std::mt19937 random(2024);
    for (int v = VERSION_MIN; v <= VERSION_MAX; ++v)
        for (int darkPerMille : {30, 300, 500, 700, 970}) {
            SCOPED_TRACE(testing::Message() << "version " << v << " dark " << darkPerMille);
            ResetEncoderState();
            RandomMatrix(SizeOf(v), random, darkPerMille);
            ASSERT_EQ(ScorePenalty(), reference::ScorePenalty());
        }
}

// The portable build and, where the processor has AVX2, the wide-vector build of the scoring.
TEST(ScorePenalty, BothBuildsOfTheScoringMatchTheReference) {
    std::mt19937 random(77);
    for (int v = VERSION_MIN; v <= VERSION_MAX; ++v)
        for (int darkPerMille : {100, 500, 900}) {
            SCOPED_TRACE(testing::Message() << "version " << v << " dark " << darkPerMille);
            ResetEncoderState();
            RandomMatrix(SizeOf(v), random, darkPerMille);
            ModuleLines lines;
            PackModuleLines(lines, SizeOf(v), CELL_FUNCTION_DARK | CELL_MASKED_DARK);
            const std::int32_t expected = reference::ScorePenalty();
            ASSERT_EQ(ScoreModuleLinesWith(ScoringCode::PORTABLE, lines, SizeOf(v)), expected);
            ASSERT_EQ(ScoreModuleLinesWith(ScoringCode::WIDE_VECTORS, lines, SizeOf(v)), expected);
        }
    if (!WideVectorScoringAvailable()) std::printf("note: this processor has no AVX2; only the portable build ran\n");
}

TEST(ScorePenalty, ReadsNothingOutsideTheSymbol) {
    std::mt19937 random(9);
    for (int v : {1, 15, 40}) {
        SCOPED_TRACE(v);
        ResetEncoderState();
        RandomMatrix(SizeOf(v), random, 500);
        const std::int32_t inside = ScorePenalty();
        for (int x = 0; x < MATRIX_SIZE; ++x)
            for (int y = 0; y < MATRIX_SIZE; ++y)
                if (x >= SizeOf(v) || y >= SizeOf(v)) encoderState.matrix[x][y] = 0x31;
        EXPECT_EQ(ScorePenalty(), inside);
        EXPECT_EQ(reference::ScorePenalty(), inside);
    }
}

TEST(ScorePenalty, MatchesTheReferenceOnEveryMaskOfRealSymbols) {
    for (int v = VERSION_MIN; v <= VERSION_MAX; ++v) {
        const int level = v % 4;
        const int capacityDigits = VersionTable[v].dataCodewordCount[level] * 8 * 3 / 10 - 10;
        std::string digits;
        for (int i = 0; i < capacityDigits; ++i) digits.push_back(static_cast<char>('0' + (i * 7 + v) % 10));
        StartSymbol(v, level);
        test::SetCodewords(test::NumericCodewords(digits, v, level));
        PlaceFunctionPatterns();
        PlaceDataModules();
        for (int mask = 0; mask < 8; ++mask) {
            SCOPED_TRACE(testing::Message() << "version " << v << " mask " << mask);
            ApplyMask(mask);
            DrawFormatBits(mask);
            ASSERT_EQ(ScorePenalty(), reference::ScorePenalty());
        }
    }
}

}  // namespace
}  // namespace zel
