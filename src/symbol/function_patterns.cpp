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
    // The square's columns copied and the rest of the lane cleared, each of a length the
    // compiler cannot fold: a whole lane of a constant length becomes a string move, whose start
    // costs more than the C library's vector copy of the part in use.
    const int size = SymbolSize(version);
    const auto inUse = static_cast<std::size_t>(size) * sizeof(std::uint64_t);
    const auto rest = static_cast<std::size_t>(64 - size) * sizeof(std::uint64_t);
    std::memcpy(planes.function.words[0], CopiedPlaneTable[version].function, inUse);
    std::memset(planes.function.words[0] + size, 0, rest);
    std::memcpy(planes.colour.words[0], CopiedPlaneTable[version].colour, inUse);
    std::memset(planes.colour.words[0] + size, 0, rest);
}

}  // namespace zel
