// The function patterns drawn as column bitmaps, a few word operations per column; the byte
// matrix form expands those bits. tests/reference/function_patterns.h decides each module from
// its coordinates, and the tests compare the two on every version.
#include "symbol/function_patterns.h"

#include <array>
#include <cassert>

#include "ecc/version_table.h"
#include "symbol/format_info.h"
#include "symbol/version_info.h"

namespace zel {

namespace {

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
void SetColumnRun(BitSquare& square, int x, int y, int count, std::uint64_t pattern) {
    for (int w = y / 64; w <= (y + count - 1) / 64; ++w)
        square.words[w][x] |= pattern & LaneBitsBelow(w, y + count) & ~LaneBitsBelow(w, y);
}

// A column of a finder's corner with its separator and the format line: rows `top` .. top + 8
// (the finder, the separator, the format row) or, with `bottom`, the separator and the finder
// in the last eight rows.
void DrawFinderColumn(SymbolPlanes& planes, int x, int finderColumn, int size, bool bottom) {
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
void DrawCorners(SymbolPlanes& planes, int size) {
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
void DrawTiming(SymbolPlanes& planes, int size) {
    for (int x = 8; x <= size - 9; ++x) {
        SetColumnRows(planes.function, x, TIMING_LINE, 1);
        SetColumnRows(planes.colour, x, TIMING_LINE, x % 2 == 0 ? 1 : 0);
    }
    SetColumnRun(planes.function, TIMING_LINE, 8, size - 16, ~std::uint64_t{0});
    SetColumnRun(planes.colour, TIMING_LINE, 8, size - 16, EVEN_ROWS);
}

void DrawAlignmentColumns(SymbolPlanes& planes, int x, int y) {
    for (int j = 0; j < 5; ++j) {
        SetColumnRows(planes.function, x - 2 + j, y - 2, 0x1F);
        SetColumnRows(planes.colour, x - 2 + j, y - 2, AlignmentColumns[j]);
    }
}

// Every pair of coordinates, 6 included, but the three centres inside the finders: (6, 6) and
// those pairing 6 with the last coordinate.
void DrawAlignmentPatterns(SymbolPlanes& planes, const VersionRecord& record) {
    const int n = record.alignmentCount;
    const std::int32_t* p = record.alignmentCoordinates;
    for (int k = 0; k < n; ++k) {
        if (k + 1 < n) {
            DrawAlignmentColumns(planes, p[k], TIMING_LINE);
            DrawAlignmentColumns(planes, TIMING_LINE, p[k]);
        }
        for (int l = 0; l < n; ++l) DrawAlignmentColumns(planes, p[k], p[l]);
    }
}

std::uint8_t FunctionCell(bool dark) { return dark ? FUNCTION_DARK : FUNCTION_LIGHT; }

}  // namespace

void DrawFunctionPlanes(SymbolPlanes& planes, std::int32_t version) {
    assert(version >= VERSION_MIN && version <= VERSION_MAX);
    const int size = SymbolSize(version);
    ClearPlanes(planes, size);
    DrawCorners(planes, size);
    DrawTiming(planes, size);
    DrawAlignmentPatterns(planes, VersionTable[version]);
    DrawVersionColumns(planes, version);
}

void DrawFinder(ModuleMatrix& matrix, int x, int y) {
    for (int i = 0; i < 7; ++i)
        for (int j = 0; j < 7; ++j) matrix[x + j][y + i] = FunctionCell(((FinderPatternRows[i] >> (6 - j)) & 1) != 0);
}

void DrawAlignment(ModuleMatrix& matrix, int x, int y) {
    if ((matrix[x][y] & CELL_FUNCTION) != 0) return;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j)
            matrix[x - 2 + j][y - 2 + i] = FunctionCell(((AlignmentPatternRows[i] >> (4 - j)) & 1) != 0);
}

// The fixed dark module stays light here: in the cells it belongs to the format information.
void PlaceFunctionPatterns(ModuleMatrix& matrix, std::int32_t version) {
    SymbolPlanes planes;
    DrawFunctionPlanes(planes, version);
    const int size = SymbolSize(version);
    const ModuleCell fixed = FixedDarkModule(size);
    for (int x = 0; x < size; ++x)
        for (int y = 0; y < size; ++y) {
            const int w = y / 64;
            const std::uint64_t bit = std::uint64_t{1} << (y % 64);
            if ((planes.function.words[w][x] & bit) == 0) continue;
            const bool dark = (planes.colour.words[w][x] & bit) != 0 && !(x == fixed.x && y == fixed.y);
            matrix[x][y] = FunctionCell(dark);
        }
}

}  // namespace zel
