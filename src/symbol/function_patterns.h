#pragma once

#include <array>
#include <cassert>
#include <cstdint>

#include "symbol/format_info.h"
#include "symbol/module_lines.h"
#include "symbol/module_matrix.h"
#include "symbol/version_info.h"
#include "version_table.h"

namespace zel {

// Row i of the 7 x 7 finder; bit (6 - j) is the module in column j, set for dark.
inline constexpr std::uint8_t FinderPatternRows[7] = {0x7F, 0x41, 0x5D, 0x5D, 0x5D, 0x41, 0x7F};
// Row i of the 5 x 5 alignment pattern; bit (4 - j) is the module in column j.
inline constexpr std::uint8_t AlignmentPatternRows[5] = {0x1F, 0x11, 0x15, 0x11, 0x1F};

// The function patterns drawn as column bitmaps, a few word operations per column, at run time
// and in constant expressions.
namespace function_planes {

constexpr int TIMING_LINE = 6;
constexpr int FORMAT_LINE = 8;
constexpr std::uint64_t EVEN_ROWS = 0x5555555555555555;  // every lane starts at an even row

// Bit i set where row i of column j of a square pattern with `rows` of `side` bits is dark; the
// finder and the alignment pattern are symmetric, so this is also row j read down.
template <int SIDE>
constexpr std::array<std::uint64_t, SIDE> PatternColumns(const std::uint8_t (&rows)[SIDE]) {
    std::array<std::uint64_t, SIDE> columns{};
    for (int j = 0; j < SIDE; ++j)
        for (int i = 0; i < SIDE; ++i) columns[j] |= static_cast<std::uint64_t>((rows[i] >> (SIDE - 1 - j)) & 1) << i;
    return columns;
}

constexpr auto FinderColumns = PatternColumns(FinderPatternRows);
constexpr auto AlignmentColumns = PatternColumns(AlignmentPatternRows);

// Rows y .. y + count - 1 of column x, one lane at a time, dark where `pattern` is.
constexpr void SetColumnRun(BitSquare& square, int x, int y, int count, std::uint64_t pattern) {
    for (int w = y / 64; w <= (y + count - 1) / 64; ++w)
        square.words[w][x] |= pattern & LaneBitsBelow(w, y + count) & ~LaneBitsBelow(w, y);
}

// A column of a finder's corner with its separator and the format line: rows `top` .. top + 8
// (the finder, the separator, the format row) or, with `bottom`, the separator and the finder
// in the last eight rows.
constexpr void DrawFinderColumn(SymbolPlanes& planes, int x, int finderColumn, int size, bool bottom) {
    const std::uint64_t dark = finderColumn >= 0 && finderColumn < 7 ? FinderColumns[finderColumn] : 0;
    if (bottom) {
        SetColumnRows(planes.function, x, size - 8, 0xFF);
        SetColumnRows(planes.colour, x, size - 8, dark << 1);
        return;
    }
    SetColumnRows(planes.function, x, 0, 0x1FF);
    SetColumnRows(planes.colour, x, 0, dark);
}

// Finders, separators and the format reservation, which lies in row and column 8 beside them;
// the fixed dark module is the format column's cell next to the bottom-left separator.
constexpr void DrawCorners(SymbolPlanes& planes, int size) {
    for (int j = 0; j <= 7; ++j) {
        DrawFinderColumn(planes, j, j, size, false);
        DrawFinderColumn(planes, j, j, size, true);
        DrawFinderColumn(planes, size - 8 + j, j - 1, size, false);
    }
    SetColumnRows(planes.function, FORMAT_LINE, 0, 0x1FF);
    SetColumnRows(planes.function, FORMAT_LINE, size - 8, 0xFF);
    const ModuleCell fixed = FixedDarkModule(size);
    SetColumnRows(planes.colour, fixed.x, fixed.y, 1);
}

// Between the separators: row 6 across every column and column 6 down every row.
constexpr void DrawTiming(SymbolPlanes& planes, int size) {
    for (int x = 8; x <= size - 9; ++x) {
        SetColumnRows(planes.function, x, TIMING_LINE, 1);
        SetColumnRows(planes.colour, x, TIMING_LINE, x % 2 == 0 ? 1 : 0);
    }
    SetColumnRun(planes.function, TIMING_LINE, 8, size - 16, ~std::uint64_t{0});
    SetColumnRun(planes.colour, TIMING_LINE, 8, size - 16, EVEN_ROWS);
}

// The rows of the alignment patterns centred in one group of five columns, each lane of each
// column as bits: the function rows, the same in every column, and the dark rows of column j.
struct AlignmentRows {
    std::uint64_t function[SQUARE_LANES], colour[5][SQUARE_LANES];
};

// A pattern centred in row y joins the group's rows.
constexpr void AddAlignmentRows(AlignmentRows& rows, int y) {
    const int w = (y - 2) / 64;
    const int shift = (y - 2) % 64;
    const auto add = [w, shift](std::uint64_t(&lanes)[SQUARE_LANES], std::uint64_t pattern) {
        lanes[w] |= pattern << shift;
        if (shift > 64 - 5 && w + 1 < SQUARE_LANES) lanes[w + 1] |= pattern >> (64 - shift);
    };
    add(rows.function, 0x1F);
    for (int j = 0; j < 5; ++j) add(rows.colour[j], AlignmentColumns[j]);
}

// Columns x - 2 .. x + 2 take the group's rows in every lane in use.
constexpr void DrawAlignmentGroup(SymbolPlanes& planes, const AlignmentRows& rows, int x, int lanes) {
    for (int j = 0; j < 5; ++j)
        for (int w = 0; w < lanes; ++w) {
            planes.function.words[w][x - 2 + j] |= rows.function[w];
            planes.colour.words[w][x - 2 + j] |= rows.colour[j][w];
        }
}

// Every pair of coordinates, 6 included, but the three centres inside the finders: (6, 6) and
// those pairing 6 with the last coordinate. So the column of every coordinate but the last has
// a pattern at every coordinate and at 6, the last column at every coordinate, and column 6 at
// every coordinate but the last; each group's rows are made once.
constexpr void DrawAlignmentPatterns(SymbolPlanes& planes, const VersionRecord& record, int size) {
    const int n = record.alignmentCount;
    if (n == 0) return;
    const std::int32_t* p = record.alignmentCoordinates;
    const int lanes = ColumnLanesInUse(size);
    AlignmentRows rows{};
    for (int l = 0; l + 1 < n; ++l) AddAlignmentRows(rows, p[l]);
    if (n > 1) DrawAlignmentGroup(planes, rows, TIMING_LINE, lanes);
    AddAlignmentRows(rows, p[n - 1]);
    DrawAlignmentGroup(planes, rows, p[n - 1], lanes);
    AddAlignmentRows(rows, TIMING_LINE);
    for (int k = 0; k + 1 < n; ++k) DrawAlignmentGroup(planes, rows, p[k], lanes);
}

}  // namespace function_planes

// Clears both planes of a symbol of `version` and draws its function patterns into them:
// finders, separators, timing, alignment, version information, the format reservation (light)
// and the fixed dark module. The function set is its own transpose, so the function plane's
// column bitmaps are also its row bitmaps. In constant expressions too.
constexpr void DrawFunctionPatterns(SymbolPlanes& planes, std::int32_t version) {
    assert(version >= VERSION_MIN && version <= VERSION_MAX);
    const int size = SymbolSize(version);
    ClearPlanes(planes, size);
    using namespace function_planes;
    DrawCorners(planes, size);
    DrawTiming(planes, size);
    DrawAlignmentPatterns(planes, VersionTable[version], size);
    DrawVersionColumns(planes, version);
}
// The same, copied for the small versions from their planes drawn at compile time.
void DrawFunctionPlanes(SymbolPlanes& planes, std::int32_t version);

}  // namespace zel
