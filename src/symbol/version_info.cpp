// The version cells drawn cell by cell into the matrix and three rows or columns at once into
// column bitmaps; tests/reference/function_patterns.h decides each version cell from its
// coordinates, and the tests compare.
#include "symbol/version_info.h"

#include <cassert>

#include "ecc/version_table.h"

namespace zel {

namespace {

constexpr std::int32_t FIRST_VERSION_WITH_INFORMATION = 7;

}  // namespace

// Bit i goes to (i / 3, size - 11 + i % 3) above the bottom-left finder and to the transposed
// cell left of the top-right finder.
void DrawVersionBits(ModuleMatrix& m, std::int32_t version) {
    assert(version >= VERSION_MIN && version <= VERSION_MAX);
    if (version < FIRST_VERSION_WITH_INFORMATION) return;
    const int size = SymbolSize(version);
    const std::int32_t word = VersionWord(version);
    for (int i = 0; i < 18; ++i) {
        const std::uint8_t cell = ((word >> i) & 1) != 0 ? FUNCTION_DARK : FUNCTION_LIGHT;
        m[i / 3][size - 11 + i % 3] = cell;
        m[size - 11 + i % 3][i / 3] = cell;
    }
}

// Column x < 6 holds bits 3 x .. 3 x + 2 down from row size - 11; column size - 11 + t holds
// bits t, t + 3, .. t + 15 down from row 0.
void DrawVersionColumns(SymbolPlanes& planes, std::int32_t version) {
    assert(version >= VERSION_MIN && version <= VERSION_MAX);
    if (version < FIRST_VERSION_WITH_INFORMATION) return;
    const int size = SymbolSize(version);
    const auto word = static_cast<std::uint32_t>(VersionWord(version));
    for (int x = 0; x < 6; ++x) {
        SetColumnRows(planes.function, x, size - 11, 0x7);
        SetColumnRows(planes.colour, x, size - 11, (word >> (3 * x)) & 0x7);
    }
    for (int t = 0; t < 3; ++t) {
        std::uint64_t dark = 0;
        for (int r = 0; r < 6; ++r) dark |= static_cast<std::uint64_t>((word >> (3 * r + t)) & 1) << r;
        SetColumnRows(planes.function, size - 11 + t, 0, 0x3F);
        SetColumnRows(planes.colour, size - 11 + t, 0, dark);
    }
}

}  // namespace zel
