/*
 * Checks that codeword bits land in the free cells of a symbol in the standard's zigzag order and
 * that nothing else changes. PrepareVersion puts the function patterns into the cell matrix, Place
 * runs the builder on bit planes and reads them back into that matrix, and the tests compare
 * cells. The expected result comes from hand-worked positions, from the order written as plain
 * loops in PlacementOrder, and from a reference that walks one step at a time. Function patterns
 * must be in place before the codewords, since they decide which cells are free.
 */
#include "symbol/placement.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "reference/function_patterns.h"
#include "reference/placement.h"
#include "symbol/function_patterns.h"
#include "symbol_fixtures.h"

namespace zel {
namespace {

using test::CopyMatrix;
using test::CountCells;
using test::SizeOf;
using test::TestSymbol;

bool IsFunction(std::uint8_t cell) { return (cell & CELL_FUNCTION) != 0; }

// The builder's function patterns of `version` in place as cells, and the codewords given.
void PrepareVersion(TestSymbol& symbol, int version, const std::vector<std::uint8_t>& codewords) {
    // The level is fixed at 1 because placement never looks at it: Place uses only the version and
    // the codewords.
    test::StartSymbol(symbol, version, 1, codewords);
    test::DrawFunctionCells(symbol.matrix, version);
}

// The codewords placed into the builder's planes, read back into the cells.
void Place(TestSymbol& symbol) {
    SymbolPlanes planes;
    // Must come before the placement. PlaceCodewordBits gets no version, only planes, codewords
    // and side, so the planes are where it finds out which cells are taken.
    DrawFunctionPlanes(planes, symbol.version);
    PlaceCodewordBits(planes, symbol.codewords, SizeOf(symbol));
    test::ReadPlanes(planes, SizeOf(symbol), symbol.matrix);
}

// Fills the whole symbol, data and error correction together: 26 codewords for version 1, 44 for
// version 2.
std::vector<std::uint8_t> Filled(int version, std::uint8_t value) {
    return std::vector<std::uint8_t>(static_cast<size_t>(VersionTable[version].codewordCount), value);
}

// The standard's order written as nested loops: column pairs from the right, up and down in
// turn, right cell first, function cells passed over.
std::vector<std::pair<int, int>> PlacementOrder(const ModuleMatrix& matrix, int size) {
    std::vector<std::pair<int, int>> order;
    bool upward = true;
    for (int right = size - 1; right >= 1; right -= 2) {
        // Column 6 belongs to the timing pattern and is no part of a pair. Changing the loop
        // variable moves all later pairs too: at side 21 `right` runs 20, 18, down to 8, then 5, 3
        // and 1. The side is odd, so `right` stays even until it meets 6.
        if (right == 6) right = 5;
        for (int step = 0; step < size; ++step) {
            const int y = upward ? size - 1 - step : step;
            for (int x : {right, right - 1})
                if (!IsFunction(matrix[x][y])) order.emplace_back(x, y);
        }
        upward = !upward;
    }
    // Remainder cells are included, so the list can be up to seven entries longer than the
    // codewords have bits.
    return order;
}

int CountDataDark(const ModuleMatrix& matrix) {
    // Compares the whole cell value, so a dark function cell, which carries other bits, is not
    // counted.
    return CountCells(matrix, [](int, int, std::uint8_t cell) { return cell == CELL_DATA_DARK; });
}

TEST(PlaceCodewordBits, PutsTheFirstCodewordInTheBottomRightCorner) {
    for (int version : {1, 7, 40}) {
        SCOPED_TRACE(version);
        auto codewords = Filled(version, 0);
        codewords[0] = 0xA5;  // 1010 0101, bit 7 first
        TestSymbol symbol;
        PrepareVersion(symbol, version, codewords);
        Place(symbol);
        const int s = SymbolSize(version);
        // Two columns wide and going up, the right cell first in each row. The bits 1010 0101 make
        // the cells at index 0, 2, 5 and 7 dark, and the count of 4 below shows that no bit was
        // placed twice or elsewhere.
        const std::pair<int, int> cells[8] = {{s - 1, s - 1}, {s - 2, s - 1}, {s - 1, s - 2}, {s - 2, s - 2},
                                              {s - 1, s - 3}, {s - 2, s - 3}, {s - 1, s - 4}, {s - 2, s - 4}};
        for (int bit = 0; bit < 8; ++bit) {
            const std::uint8_t want = ((0xA5 >> (7 - bit)) & 1) != 0 ? CELL_DATA_DARK : 0;
            EXPECT_EQ(symbol.matrix[cells[bit].first][cells[bit].second], want) << bit;
        }
        EXPECT_EQ(CountDataDark(symbol.matrix), 4);
    }
}

TEST(PlaceCodewordBits, EndsWithTheLastBitWhereTheStandardPutsIt) {
    struct Case {
        int version, x, y;
    };
    // Only the very last bit is set. In versions 1 and 7 it fills the last free cell of the
    // leftmost column; in version 2 seven remainder cells follow, so it ends earlier, in the right
    // column of the last pair.
    const Case cases[] = {{1, 0, 12}, {2, 1, 13}, {7, 0, 33}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        auto codewords = Filled(c.version, 0);
        codewords.back() = 0x01;
        TestSymbol symbol;
        PrepareVersion(symbol, c.version, codewords);
        Place(symbol);
        EXPECT_EQ(symbol.matrix[c.x][c.y], CELL_DATA_DARK);
        EXPECT_EQ(CountDataDark(symbol.matrix), 1);
    }
}

TEST(PlaceCodewordBits, LeavesTheSevenRemainderCellsOfVersion2Clear) {
    TestSymbol symbol;
    PrepareVersion(symbol, 2, Filled(2, 0xFF));
    Place(symbol);
    const std::vector<std::pair<int, int>> remainder = {{0, 13}, {1, 14}, {0, 14}, {1, 15}, {0, 15}, {1, 16}, {0, 16}};
    for (auto [x, y] : remainder) EXPECT_EQ(symbol.matrix[x][y], 0) << x << "," << y;
    // With all codeword bits set, a cell inside the square is 0 only if it is a remainder cell,
    // since light function cells still carry their function bit. Counting exactly seven rules out
    // gaps elsewhere; the 352 dark data cells are the rest of the 359 free ones.
    EXPECT_EQ(CountCells(
                  symbol.matrix, [](int, int, std::uint8_t cell) { return cell == 0; }, 25),
              7);
    EXPECT_EQ(CountDataDark(symbol.matrix), 8 * 44);
}

TEST(PlaceCodewordBits, FollowsTheStandardOrderAndLeavesFunctionCellsAlone) {
    std::mt19937 random(5);
    for (int v = VERSION_MIN; v <= VERSION_MAX; ++v) {
        SCOPED_TRACE(v);
        auto codewords = Filled(v, 0);
        for (auto& c : codewords) c = static_cast<std::uint8_t>(random());
        TestSymbol symbol;
        PrepareVersion(symbol, v, codewords);
        const auto before = CopyMatrix(symbol.matrix);
        const auto order = PlacementOrder(symbol.matrix, SymbolSize(v));
        Place(symbol);
        ASSERT_EQ(order.size(), 8 * codewords.size() + static_cast<size_t>(test::RemainderBits(v)));
        for (size_t i = 0; i < order.size(); ++i) {
            const auto [x, y] = order[i];
            // Bit 7 of a codeword goes first: entry 10 of the order takes bit 5 of codeword 1.
            // Entries past the last codeword are remainder cells and must stay 0.
            const bool bit = i < 8 * codewords.size() && ((codewords[i / 8] >> (7 - i % 8)) & 1) != 0;
            ASSERT_EQ(symbol.matrix[x][y], bit ? CELL_DATA_DARK : 0) << x << "," << y;
        }
        const auto after = CopyMatrix(symbol.matrix);
        for (int x = 0; x < MATRIX_SIZE; ++x)
            for (int y = 0; y < MATRIX_SIZE; ++y) {
                const std::uint8_t was = before[static_cast<size_t>(x * MATRIX_SIZE + y)];
                // Function cells, the column the walk jumps over and everything outside the symbol
                // must keep the value they had before Place.
                if (IsFunction(was) || x == 6 || x >= SymbolSize(v) || y >= SymbolSize(v)) {
                    ASSERT_EQ(after[static_cast<size_t>(x * MATRIX_SIZE + y)], was) << x << "," << y;
                }
            }
    }
}

// The runs of data cells leave exactly what the one-step walk leaves, for sequences that fill the
// symbol, fall short of it, are empty or run past it.
TEST(PlaceCodewordBits, MatchesTheStepByStepWalkInEveryVersion) {
    std::mt19937 random(41);
    for (int v = VERSION_MIN; v <= VERSION_MAX; ++v) {
        const int full = VersionTable[v].codewordCount;
        std::uniform_int_distribution<int> partial(1, full - 1);
        for (int count : {full, full - 1, partial(random), 1, 0, CODEWORD_LIMIT}) {
            SCOPED_TRACE(testing::Message() << "version " << v << " count " << count);
            std::vector<std::uint8_t> codewords(static_cast<size_t>(count));
            for (auto& c : codewords) c = static_cast<std::uint8_t>(random());
            // Both symbols start from the same codewords and patterns but in separate matrices, so
            // neither method can see what the other left.
            TestSymbol walked;
            PrepareVersion(walked, v, codewords);
            reference::PlaceDataModules(walked.matrix, walked.codewords, SizeOf(walked));
            TestSymbol placed;
            PrepareVersion(placed, v, codewords);
            Place(placed);
            ASSERT_EQ(CopyMatrix(placed.matrix), CopyMatrix(walked.matrix));
        }
    }
}

// Both builds of the walk set exactly the colour bits of the dark cells the one-step walk leaves,
// and nothing else of either plane, in every version; BIT_DEPOSIT is the shift build where the
// processor has no fast PDEP.
TEST(PlaceCodewordBits, BothBuildsMatchTheStepByStepWalkInEveryVersion) {
    std::mt19937 random(43);
    for (int v = VERSION_MIN; v <= VERSION_MAX; ++v) {
        const int size = SymbolSize(v);
        const int full = VersionTable[v].codewordCount;
        for (int count : {full, full / 2 + 1, 0, CODEWORD_LIMIT}) {
            CodewordSequence codewords;
            codewords.count = count;
            for (int i = 0; i < count; ++i) codewords.bytes[i] = static_cast<std::uint8_t>(random());
            ModuleMatrix walked;
            std::memset(walked, 0, sizeof walked);
            reference::PlaceFunctionPatterns(walked, v);
            reference::PlaceDataModules(walked, codewords, size);
            SymbolPlanes expected;
            // The comparison below covers every byte of the planes, so both sides start from zero;
            // otherwise bytes that drawing and placing leave alone could differ by chance.
            std::memset(&expected, 0, sizeof expected);
            DrawFunctionPlanes(expected, v);
            // The expected planes are the drawn function patterns plus one colour bit for each
            // dark data cell of the walk. A build that touched the other plane, or set a bit past
            // the symbol, would differ.
            for (int x = 0; x < size; ++x)
                for (int y = 0; y < size; ++y)
                    if (walked[x][y] == CELL_DATA_DARK) SetColumnRows(expected.colour, x, y, 1);
            for (PlacementCode code : {PlacementCode::RUNS, PlacementCode::BIT_DEPOSIT}) {
                SCOPED_TRACE(testing::Message()
                             << "version " << v << " count " << count << " code " << static_cast<int>(code));
                // Fresh planes for each build, since bits left by the first would hide ones the
                // second failed to set.
                SymbolPlanes placed;
                std::memset(&placed, 0, sizeof placed);
                DrawFunctionPlanes(placed, v);
                PlaceCodewordBitsWith(code, placed, codewords, size);
                ASSERT_EQ(std::memcmp(&placed, &expected, sizeof placed), 0);
            }
        }
    }
}

// Where an alignment pattern covers only the left column of a pair, its rows go to the right one.
TEST(PlaceCodewordBits, FillsTheFreeColumnBesideAnAlignmentPattern) {
    TestSymbol symbol;
    PrepareVersion(symbol, 7, Filled(7, 0xFF));
    Place(symbol);
    // Version 7 has side 45, so its pairs run (44, 43) down to (20, 19) on this side of the
    // symbol. The pattern covers columns 20 to 24: column 20 is the right half of its pair and 19
    // stays free, while 25 belongs to the pair (26, 25), which the pattern does not touch.
    for (int y = 20; y <= 24; ++y) {
        EXPECT_TRUE(IsFunction(symbol.matrix[20][y])) << y;
        EXPECT_EQ(symbol.matrix[19][y], CELL_DATA_DARK) << y;
        EXPECT_EQ(symbol.matrix[25][y], CELL_DATA_DARK) << y;
    }
}

TEST(PlaceCodewordBits, PlacesNothingForAnEmptySequence) {
    TestSymbol symbol;
    PrepareVersion(symbol, 1, {});
    const auto before = CopyMatrix(symbol.matrix);
    Place(symbol);
    // Place still draws planes and reads them back, so equality also shows that the function
    // patterns look the same as planes and as cells.
    EXPECT_EQ(CopyMatrix(symbol.matrix), before);
}

// A sequence longer than the symbol holds stops where the free cells end.
TEST(PlaceCodewordBits, StopsAtTheLastFreeCell) {
    TestSymbol symbol;
    PrepareVersion(symbol, 1, std::vector<std::uint8_t>(CODEWORD_LIMIT, 0xFF));
    Place(symbol);
    // Version 1 has 26 * 8 = 208 free cells and no remainder, so each one is dark when the surplus
    // codewords are cut off.
    EXPECT_EQ(CountDataDark(symbol.matrix), 208);
    EXPECT_EQ(
        CountCells(symbol.matrix, [](int x, int y, std::uint8_t cell) { return (x >= 21 || y >= 21) && cell != 0; }),
        0);
}

}  // namespace
}  // namespace zel
