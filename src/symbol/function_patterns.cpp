// The function patterns copied from column bitmaps drawn at compile time for the small versions,
// drawn by function_patterns.h for the others; tests/reference/function_patterns.h decides each
// module from its coordinates, and the tests compare the two on every version.
#include "symbol/function_patterns.h"

#include <array>
#include <cassert>
#include <cstring>

#include "symbol/format_info.h"
#include "symbol/version_info.h"
#include "version_table.h"

namespace zel {

namespace {

// Versions 1 to COPIED_VERSIONS, whose planes are one lane of 64 columns each.
constexpr int COPIED_VERSIONS = 11;
static_assert(ColumnLanesInUse(SymbolSize(COPIED_VERSIONS)) == 1);

// The first column of `version` in the tables, where the columns of each version's square
// follow those of the version before: the sum of the sizes 4 v + 17 below it.
constexpr int FirstCopiedColumn(int version) { return (version - 1) * (2 * version + 17); }

static_assert(FirstCopiedColumn(1) == 0 && FirstCopiedColumn(2) == 21 && FirstCopiedColumn(3) == 21 + 25);

constexpr int COPIED_COLUMNS = FirstCopiedColumn(COPIED_VERSIONS + 1);

struct CopiedPlanes {
    std::uint64_t function[COPIED_COLUMNS], colour[COPIED_COLUMNS];
};

constexpr CopiedPlanes CopiedPlaneTable = [] {
    CopiedPlanes table{};
    for (int v = VERSION_MIN; v <= COPIED_VERSIONS; ++v) {
        SymbolPlanes planes{};
        DrawFunctionPatterns(planes, v);
        for (int x = 0; x < SymbolSize(v); ++x) {
            table.function[FirstCopiedColumn(v) + x] = planes.function.words[0][x];
            table.colour[FirstCopiedColumn(v) + x] = planes.colour.words[0][x];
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
    // The square's columns copied and the rest of the lane cleared, each of a length the
    // compiler cannot fold: a whole lane of a constant length became a string move, whose start
    // costs more than the C library's vector copy of the part in use.
    const int size = SymbolSize(version);
    const auto inUse = static_cast<std::size_t>(size) * sizeof(std::uint64_t);
    const auto rest = static_cast<std::size_t>(64 - size) * sizeof(std::uint64_t);
    const int first = FirstCopiedColumn(version);
    std::memcpy(planes.function.words[0], CopiedPlaneTable.function + first, inUse);
    std::memset(planes.function.words[0] + size, 0, rest);
    std::memcpy(planes.colour.words[0], CopiedPlaneTable.colour + first, inUse);
    std::memset(planes.colour.words[0] + size, 0, rest);
}

}  // namespace zel
