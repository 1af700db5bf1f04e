#pragma once

// The symbol's lines as the fast scoring takes them, set module by module from their layout:
// bit b of lane w at position p is module p of line 64 w + b, a column (line x, position y) for
// the first `size` lines and a row (line size + y, position x) for the next. It shares only the
// lines' type and their margin with the library, which joins whole column bitmaps and their
// transposes.

#include <cstdint>
#include <cstring>

#include "symbol/module_lines.h"
#include "symbol/module_matrix.h"

namespace zel::reference {

// The modules of the square whose cell has any of `flags`; the margins, the lines past the last
// and every cell outside the square are left out.
inline void PackModuleLines(const ModuleMatrix& matrix, int size, std::uint8_t flags, ModuleLines& lines) {
    std::memset(&lines, 0, sizeof lines);
    for (int line = 0; line < 2 * size; ++line)
        for (int p = 0; p < size; ++p) {
            const std::uint8_t cell = line < size ? matrix[line][p] : matrix[p][line - size];
            if ((cell & flags) != 0) lines.words[line / 64][LINE_MARGIN + p] |= std::uint64_t{1} << (line % 64);
        }
}

}  // namespace zel::reference
