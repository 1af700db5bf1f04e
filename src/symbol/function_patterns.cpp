#include "symbol/function_patterns.h"

#include <cassert>

#include "ecc/version_table.h"
#include "symbol/version_info.h"

namespace zel {

namespace {

constexpr int TIMING_LINE = 6;
constexpr int FORMAT_LINE = 8;

std::uint8_t FunctionCell(bool dark) { return dark ? FUNCTION_DARK : FUNCTION_LIGHT; }

void DrawSeparators(ModuleMatrix& m, int size) {
    for (int i = 0; i < 8; ++i) {
        m[7][i] = m[i][7] = FUNCTION_LIGHT;
        m[size - 8 + i][7] = m[size - 8][i] = FUNCTION_LIGHT;
        m[7][size - 8 + i] = m[i][size - 8] = FUNCTION_LIGHT;
    }
}

// Light until the format words are written; includes the cell of the fixed dark module.
void ReserveFormatCells(ModuleMatrix& m, int size) {
    for (int i = 0; i <= 8; ++i) m[FORMAT_LINE][i] = m[i][FORMAT_LINE] = FUNCTION_LIGHT;
    for (int i = 0; i < 8; ++i) m[FORMAT_LINE][size - 8 + i] = m[size - 8 + i][FORMAT_LINE] = FUNCTION_LIGHT;
}

// The skip test in DrawAlignment drops the two centres inside the top-right and bottom-left finders.
void DrawAlignmentPatterns(ModuleMatrix& m, const VersionRecord& record) {
    const int n = record.alignmentCount;
    const std::int32_t* p = record.alignmentCoordinates;
    for (int k = 0; k < n; ++k) {
        DrawAlignment(m, p[k], TIMING_LINE);
        DrawAlignment(m, TIMING_LINE, p[k]);
        for (int l = 0; l < n; ++l) DrawAlignment(m, p[k], p[l]);
    }
}

void DrawTimingPatterns(ModuleMatrix& m, int size) {
    for (int k = 8; k <= size - 9; ++k) m[k][TIMING_LINE] = m[TIMING_LINE][k] = FunctionCell(k % 2 == 0);
}

}  // namespace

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

// Alignment patterns come before timing: with timing in place the skip test would reject
// every centre on row or column 6.
void PlaceFunctionPatterns(ModuleMatrix& matrix, std::int32_t version) {
    assert(version >= VERSION_MIN && version <= VERSION_MAX);
    const int size = SymbolSize(version);
    DrawFinder(matrix, 0, 0);
    DrawFinder(matrix, size - 7, 0);
    DrawFinder(matrix, 0, size - 7);
    DrawSeparators(matrix, size);
    ReserveFormatCells(matrix, size);
    DrawVersionBits(matrix, version);
    DrawAlignmentPatterns(matrix, VersionTable[version]);
    DrawTimingPatterns(matrix, size);
}

}  // namespace zel
