#pragma once

// What a reader takes from a symbol's modules, by the plain forms of tests/reference: the codewords
// along the placement walk, unmasked; the remainder bits after them; the format and version words
// from their cells. --explain's numbers are held to the symbol that the library made.
#include <cstdint>
#include <memory>
#include <vector>

#include "reference/function_patterns.h"
#include "reference/masking.h"
#include "reference/placement.h"
#include "symbol/module_matrix.h"

namespace zel::test {

struct SymbolModules {
    std::vector<std::uint8_t> codewords;  // as many as were asked for
    int remainderBits = 0;                // the data cells after them
    int darkRemainderBits = 0;            // of those, the ones that read as 1
    int formatWord = -1;                  // -1 when the two copies differ
    int versionWord = 0;                  // 0 below version 7; -1 when the two copies differ
};

// `isDark(x, y)` for the modules of a symbol of `version` with `mask`, `codewords` of them data
// and error correction together.
template <class IsDark>
SymbolModules ReadSymbolModules(int version, int mask, int codewords, IsDark isDark) {
    const int size = reference::SideOf(version);
    struct Cells {
        ModuleMatrix matrix;  // too large for the stack of a test's thread
    };
    const auto cells = std::make_unique<Cells>();
    ModuleMatrix& matrix = cells->matrix;
    reference::PlaceFunctionPatterns(matrix, version);
    SymbolModules read;
    reference::Walk walk{size, size - 1, +1, +1};
    int bits = 0;
    std::uint8_t codeword = 0;
    while (reference::NextDataCell(matrix, walk, size)) {
        const bool bit = isDark(walk.x, walk.y) != reference::MaskInverts(mask, walk.y, walk.x);
        if (bits < 8 * codewords) {
            codeword = static_cast<std::uint8_t>(codeword << 1 | (bit ? 1 : 0));
            if (++bits % 8 == 0) read.codewords.push_back(codeword);
        } else {
            ++read.remainderBits;
            read.darkRemainderBits += bit ? 1 : 0;
        }
    }
    // Each copy's bits, from the cells that carry them.
    int copies[2] = {0, 0};
    for (int x = 0; x < size; ++x)
        for (int y = 0; y < size; ++y) {
            const reference::Module module = reference::ModuleAt(version, x, y);
            if (module.kind != reference::ModuleKind::FORMAT || !isDark(x, y)) continue;
            copies[x == 8 && y > 8 ? 1 : (y == 8 && x > 8 ? 1 : 0)] |= 1 << module.bit;
        }
    read.formatWord = copies[0] == copies[1] ? copies[0] : -1;
    if (version >= 7) {
        int blocks[2] = {0, 0};
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 3; ++j) {
                blocks[0] |= (isDark(i, size - 11 + j) ? 1 : 0) << (3 * i + j);  // above the bottom-left finder
                blocks[1] |= (isDark(size - 11 + j, i) ? 1 : 0) << (3 * i + j);  // left of the top-right one
            }
        read.versionWord = blocks[0] == blocks[1] ? blocks[0] : -1;
    }
    return read;
}

}  // namespace zel::test
