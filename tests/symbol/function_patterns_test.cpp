#include "symbol/function_patterns.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <utility>

#include "symbol_fixtures.h"

namespace zel {
namespace {

using test::CountCells;
using test::PlaneBit;

bool IsFunction(std::uint8_t cell) { return (cell & CELL_FUNCTION) != 0; }

// The function and data counts must fill the square between them: version 1 has 21 * 21 = 441 =
// 233 + 208 cells.
TEST(DrawFunctionPlanes, CountsFunctionAndDataCells) {
    struct Case {
        int version, function, dark, data;
    };
    // A dark count of -1 is not checked; the fixed dark module counts.
    const Case cases[] = {{1, 233, 106, 208}, {2, 266, -1, 359}, {7, 457, -1, 1568}, {40, 1681, -1, 29648}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        ModuleMatrix matrix{};
        test::DrawFunctionCells(matrix, c.version);
        const int size = SymbolSize(c.version);
        EXPECT_EQ(CountCells(matrix, [](int, int, std::uint8_t cell) { return IsFunction(cell); }), c.function);
        if (c.dark >= 0) {
            EXPECT_EQ(CountCells(matrix, [](int, int, std::uint8_t cell) { return cell == FUNCTION_DARK; }), c.dark);
        }
        // Limited to the square, since the zeroed cells outside it lack CELL_FUNCTION too and
        // would count as data.
        EXPECT_EQ(CountCells(
                      matrix, [](int, int, std::uint8_t cell) { return !IsFunction(cell); }, size),
                  c.data);
    }
}

// In version 2 the free cells are 8 * 44 + 7 = 359: 44 codewords and 7 remainder bits.
TEST(DrawFunctionPlanes, LeavesCodewordsAndRemainderBitsFreeInEveryVersion) {
    for (int v = VERSION_MIN; v <= VERSION_MAX; ++v) {
        SCOPED_TRACE(v);
        ModuleMatrix matrix{};
        test::DrawFunctionCells(matrix, v);
        const int free = CountCells(
            matrix, [](int, int, std::uint8_t cell) { return !IsFunction(cell); }, SymbolSize(v));
        EXPECT_EQ(free, 8 * VersionTable[v].codewordCount + test::RemainderBits(v));
    }
}

// Whether the 5 x 5 area centred on (cx, cy) holds an alignment pattern.
bool HoldsAlignment(const ModuleMatrix& matrix, int cx, int cy) {
    // The outer ring and the centre are dark, the ring between them light. Whole bytes are
    // compared, so a data cell never matches, whatever its colour. Nothing checks bounds here: the
    // caller keeps the centre at least two cells inside the matrix.
    for (int i = -2; i <= 2; ++i)
        for (int j = -2; j <= 2; ++j) {
            const bool ring = i == -2 || i == 2 || j == -2 || j == 2;
            const bool dark = ring || (i == 0 && j == 0);
            if (matrix[cx + j][cy + i] != (dark ? FUNCTION_DARK : FUNCTION_LIGHT)) return false;
        }
    return true;
}

// The centres that hold an alignment pattern, found by looking at every cell.
std::set<std::pair<int, int>> AlignmentCentres(const ModuleMatrix& matrix, int size) {
    std::set<std::pair<int, int>> centres;
    // Starting two cells in keeps the 5 x 5 area inside the square. A finder's centre is not
    // reported, because the ring two cells from it is light.
    for (int x = 2; x < size - 2; ++x)
        for (int y = 2; y < size - 2; ++y)
            if (HoldsAlignment(matrix, x, y)) centres.insert({x, y});
    return centres;
}

TEST(DrawFunctionPlanes, DrawsTheAlignmentPatternsOfVersions2And7) {
    ModuleMatrix version2{};
    test::DrawFunctionCells(version2, 2);
    EXPECT_EQ(AlignmentCentres(version2, 25), (std::set<std::pair<int, int>>{{18, 18}}));
    ModuleMatrix version7{};
    test::DrawFunctionCells(version7, 7);
    const std::set<std::pair<int, int>> want = {{22, 6}, {6, 22}, {22, 22}, {22, 38}, {38, 22}, {38, 38}};
    EXPECT_EQ(AlignmentCentres(version7, 45), want);
}

TEST(DrawFunctionPlanes, DrawsAllButTheTwoCentresInsideFinders) {
    for (int v = VERSION_MIN; v <= VERSION_MAX; ++v) {
        SCOPED_TRACE(v);
        ModuleMatrix matrix{};
        test::DrawFunctionCells(matrix, v);
        const VersionRecord& r = VersionTable[v];
        const int n = r.alignmentCount;
        const int size = SymbolSize(v);
        const std::set<std::pair<int, int>> centres = AlignmentCentres(matrix, size);
        EXPECT_EQ(static_cast<int>(centres.size()), n == 0 ? 0 : (n + 1) * (n + 1) - 3);
        for (int k = 0; k < n; ++k) {
            const int p = r.alignmentCoordinates[k];
            // In version 7 the last coordinate is 45 - 7 = 38, and (38, 6) and (6, 38) lie inside
            // finders, so no pattern is drawn there; 22 gives one on each timing line.
            const size_t onTimingLine = p == size - 7 ? 0 : 1;
            EXPECT_EQ(centres.count({p, 6}), onTimingLine) << p;
            EXPECT_EQ(centres.count({6, p}), onTimingLine) << p;
            for (int l = 0; l < n; ++l) EXPECT_EQ(centres.count({p, r.alignmentCoordinates[l]}), 1u);
        }
        EXPECT_EQ(centres.count({6, 6}), 0u);
        if (v == VERSION_MAX) {
            EXPECT_EQ(centres.size(), 46u);
        }
    }
}

TEST(DrawFunctionPlanes, TimingAgreesWithTheAlignmentPatternsItCrosses) {
    for (int v = VERSION_MIN; v <= VERSION_MAX; ++v) {
        SCOPED_TRACE(v);
        ModuleMatrix matrix{};
        test::DrawFunctionCells(matrix, v);
        const int size = SymbolSize(v);
        // Timing runs between the separators and is dark at even positions. An alignment pattern
        // centred on the line keeps that rhythm because its coordinate is even: around 22, cells
        // 20, 22 and 24 are dark, 21 and 23 light.
        for (int k = 8; k <= size - 9; ++k) {
            const std::uint8_t want = k % 2 == 0 ? FUNCTION_DARK : FUNCTION_LIGHT;
            ASSERT_EQ(matrix[k][6], want) << k;
            ASSERT_EQ(matrix[6][k], want) << k;
        }
        const VersionRecord& r = VersionTable[v];
        for (int k = 0; k < r.alignmentCount; ++k) {
            const int p = r.alignmentCoordinates[k];
            if (p == size - 7) continue;
            EXPECT_TRUE(HoldsAlignment(matrix, p, 6)) << p;
            EXPECT_TRUE(HoldsAlignment(matrix, 6, p)) << p;
        }
    }
}

TEST(DrawFunctionPlanes, LaysFindersSeparatorsAndTheFormatReservation) {
    ModuleMatrix m{};
    test::DrawFunctionCells(m, 1);
    for (int i = 0; i < 7; ++i)
        for (int j = 0; j < 7; ++j) {
            // Bit 6 of a finder row is its leftmost cell, so column j is bit 6 - j.
            const std::uint8_t want = ((FinderPatternRows[i] >> (6 - j)) & 1) != 0 ? FUNCTION_DARK : FUNCTION_LIGHT;
            EXPECT_EQ(m[j][i], want);
            EXPECT_EQ(m[14 + j][i], want);
            EXPECT_EQ(m[j][14 + i], want);
        }
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(m[7][i], FUNCTION_LIGHT);
        EXPECT_EQ(m[i][7], FUNCTION_LIGHT);
        EXPECT_EQ(m[13][i], FUNCTION_LIGHT);
        EXPECT_EQ(m[13 + i][7], FUNCTION_LIGHT);
        EXPECT_EQ(m[7][13 + i], FUNCTION_LIGHT);
        EXPECT_EQ(m[i][13], FUNCTION_LIGHT);
    }
    EXPECT_EQ(m[8][6], FUNCTION_DARK);
    EXPECT_EQ(m[6][8], FUNCTION_DARK);
    EXPECT_EQ(m[8][13], FUNCTION_DARK);  // the fixed dark module, beside the format cells
    // Position 6 is left out because the timing lines cross there and are dark.
    for (int i : {0, 1, 2, 3, 4, 5, 7, 8}) {
        EXPECT_EQ(m[8][i], FUNCTION_LIGHT) << i;
        EXPECT_EQ(m[i][8], FUNCTION_LIGHT) << i;
    }
    // The second copy of the format has 8 + 7 = 15 cells, as many as the first.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(m[13 + i][8], FUNCTION_LIGHT) << i;
    for (int i = 1; i < 8; ++i) EXPECT_EQ(m[8][13 + i], FUNCTION_LIGHT) << i;  // below the fixed dark module
}

// The mask choice reads the function plane's columns as its rows too, and expects the colour
// plane's function part to be its own transpose but for the fixed dark module.
TEST(DrawFunctionPlanes, DrawsAFunctionSetThatIsItsOwnTransposeInEveryVersion) {
    for (int v = VERSION_MIN; v <= VERSION_MAX; ++v) {
        SCOPED_TRACE(v);
        SymbolPlanes planes;
        DrawFunctionPlanes(planes, v);
        const int size = SymbolSize(v);
        int asymmetric = 0;
        // The loops cover the whole square, so a mirrored pair that differs is counted twice, once
        // from each side.
        for (int x = 0; x < size; ++x)
            for (int y = 0; y < size; ++y) {
                ASSERT_EQ(PlaneBit(planes.function, x, y), PlaneBit(planes.function, y, x)) << x << ", " << y;
                if (PlaneBit(planes.colour, x, y) != PlaneBit(planes.colour, y, x)) ++asymmetric;
            }
        EXPECT_TRUE(PlaneBit(planes.colour, 8, size - 8));
        EXPECT_FALSE(PlaneBit(planes.colour, size - 8, 8));
        EXPECT_EQ(asymmetric, 2);  // the fixed dark module and its mirror, a light format cell
    }
}

// Over planes full of set bits: the lanes in use are cleared first, and past the square, as
// far as the lines of those lanes reach, every bit stays 0.
TEST(DrawFunctionPlanes, LeavesEveryBitPastTheSquareClear) {
    for (int v = VERSION_MIN; v <= VERSION_MAX; ++v) {
        SCOPED_TRACE(v);
        SymbolPlanes planes;
        std::memset(&planes, 0xFF, sizeof planes);
        DrawFunctionPlanes(planes, v);
        const int size = SymbolSize(v);
        const int lanes = ColumnLanesInUse(size);
        for (const BitSquare* square : {&planes.function, &planes.colour})
            for (int w = 0; w < lanes; ++w)
                for (int x = 0; x < 64 * lanes; ++x) {
                    const std::uint64_t inside = x < size ? LaneBitsBelow(w, size) : 0;
                    ASSERT_EQ(square->words[w][x] & ~inside, 0u) << "lane " << w << " line " << x;
                }
    }
}

}  // namespace
}  // namespace zel
