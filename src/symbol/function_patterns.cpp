// The function patterns in the byte matrix, expanded from the column bitmaps that
// function_patterns.h draws; tests/reference/function_patterns.h decides each module from its
// coordinates, and the tests compare the two on every version.
#include "symbol/function_patterns.h"

#include <array>
#include <cassert>
#include <cstring>

#include "symbol/format_info.h"
#include "symbol/version_info.h"
#include "version_table.h"

namespace zel {

namespace {

std::uint8_t FunctionCell(bool dark) { return dark ? FUNCTION_DARK : FUNCTION_LIGHT; }

// Versions 1 to COPIED_VERSIONS, whose planes are one lane of 64 columns each.
constexpr int COPIED_VERSIONS = 5;
static_assert(ColumnLanesInUse(SymbolSize(COPIED_VERSIONS)) == 1);

struct CopiedPlanes {
    std::uint64_t function[64], colour[64];
};

constexpr auto CopiedPlaneTable = [] {
    std::array<CopiedPlanes, COPIED_VERSIONS + 1> table{};
    for (int v = VERSION_MIN; v <= COPIED_VERSIONS; ++v) {
        SymbolPlanes planes{};
        DrawFunctionPatterns(planes, v);
        for (int x = 0; x < 64; ++x) {
            table[v].function[x] = planes.function.words[0][x];
            table[v].colour[x] = planes.colour.words[0][x];
        }
    }
    return table;
}();

}  // namespace

void DrawFunctionPlanes(SymbolPlanes& planes, std::int32_t version) {
    assert(version >= VERSION_MIN && version <= VERSION_MAX);
    if (version > COPIED_VERSIONS) {
        DrawFunctionPatterns(planes, version);
        return;
    }
    std::memcpy(planes.function.words[0], CopiedPlaneTable[version].function,
                sizeof CopiedPlaneTable[version].function);
    std::memcpy(planes.colour.words[0], CopiedPlaneTable[version].colour, sizeof CopiedPlaneTable[version].colour);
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
