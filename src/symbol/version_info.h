#pragma once

#include <cassert>
#include <cstdint>

#include "symbol/module_lines.h"
#include "symbol/module_matrix.h"
#include "version_table.h"

namespace zel {

// The 18-bit version word: the version in bits 17..12, its BCH (18, 6) remainder below.
constexpr std::int32_t VersionWord(std::int32_t version) {
    std::int32_t w = version << 12;
    for (int b = 17; b >= 12; --b)
        if ((w >> b) & 1) w ^= 0x1F25 << (b - 12);
    return (version << 12) | w;
}

inline constexpr std::int32_t FIRST_VERSION_WITH_INFORMATION = 7;

// Both copies of the version word, for versions 7 and up, into both planes: function cells, dark
// in colour where the word has a 1.
// Column x < 6 holds bits 3 x .. 3 x + 2 down from row size - 11; column size - 11 + t holds
// bits t, t + 3, .. t + 15 down from row 0.
constexpr void DrawVersionColumns(SymbolPlanes& planes, std::int32_t version) {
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
