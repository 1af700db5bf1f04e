#include "symbol/function_patterns.h"

#include "ecc/version_table.h"
#include "interface/encoder_state.h"
#include "symbol/version_info.h"

namespace zel {

namespace {

constexpr int TIMING_LINE = 6;
constexpr int FORMAT_LINE = 8;

std::uint8_t FunctionCell(bool dark) { return dark ? FUNCTION_DARK : FUNCTION_LIGHT; }

void DrawSeparators(int size) {
    ModuleMatrix& m = encoderState.matrix;
    for (int i = 0; i < 8; ++i) {
        m[7][i] = m[i][7] = FUNCTION_LIGHT;
        m[size - 8 + i][7] = m[size - 8][i] = FUNCTION_LIGHT;
        m[7][size - 8 + i] = m[i][size - 8] = FUNCTION_LIGHT;
    }
}

// Light until the format words are written; includes the cell of the fixed dark module.
void ReserveFormatCells(int size) {
    ModuleMatrix& m = encoderState.matrix;
    for (int i = 0; i <= 8; ++i) m[FORMAT_LINE][i] = m[i][FORMAT_LINE] = FUNCTION_LIGHT;
    for (int i = 0; i < 8; ++i) m[FORMAT_LINE][size - 8 + i] = m[size - 8 + i][FORMAT_LINE] = FUNCTION_LIGHT;
}

// The skip test in DrawAlignment drops the two centres inside the top-right and bottom-left finders.
void DrawAlignmentPatterns(const VersionRecord& record) {
    const int n = record.alignmentCount;
    const std::int32_t* p = record.alignmentCoordinates;
    for (int k = 0; k < n; ++k) {
        DrawAlignment(p[k], TIMING_LINE);
        DrawAlignment(TIMING_LINE, p[k]);
        for (int l = 0; l < n; ++l) DrawAlignment(p[k], p[l]);
    }
}

void DrawTimingPatterns(int size) {
    ModuleMatrix& m = encoderState.matrix;
    for (int k = 8; k <= size - 9; ++k) m[k][TIMING_LINE] = m[TIMING_LINE][k] = FunctionCell(k % 2 == 0);
}

}  // namespace

void DrawFinder(int x, int y) {
    for (int i = 0; i < 7; ++i)
        for (int j = 0; j < 7; ++j)
            encoderState.matrix[x + j][y + i] = FunctionCell(((FinderPatternRows[i] >> (6 - j)) & 1) != 0);
}

void DrawAlignment(int x, int y) {
    if ((encoderState.matrix[x][y] & CELL_FUNCTION) != 0) return;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j)
            encoderState.matrix[x - 2 + j][y - 2 + i] =
                FunctionCell(((AlignmentPatternRows[i] >> (4 - j)) & 1) != 0);
}

// Alignment patterns come before timing: with timing in place the skip test would reject
// every centre on row or column 6.
void PlaceFunctionPatterns() {
    const int size = encoderState.symbolSize;
    DrawFinder(0, 0);
    DrawFinder(size - 7, 0);
    DrawFinder(0, size - 7);
    DrawSeparators(size);
    ReserveFormatCells(size);
    DrawVersionBits();
    DrawAlignmentPatterns(VersionTable[encoderState.version]);
    DrawTimingPatterns(size);
}

}  // namespace zel
