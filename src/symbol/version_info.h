#pragma once

#include <cstdint>

#include "symbol/module_lines.h"
#include "symbol/module_matrix.h"

namespace zel {

// The 18-bit version word: the version in bits 17..12, its BCH (18, 6) remainder below.
constexpr std::int32_t VersionWord(std::int32_t version) {
    std::int32_t w = version << 12;
    for (int b = 17; b >= 12; --b)
        if ((w >> b) & 1) w ^= 0x1F25 << (b - 12);
    return (version << 12) | w;
}

// Both copies of the version word, for versions 7 and up.
void DrawVersionBits(ModuleMatrix& matrix, std::int32_t version);
// The same cells into both planes: function cells, dark in colour where the word has a 1.
void DrawVersionColumns(SymbolPlanes& planes, std::int32_t version);

}  // namespace zel
