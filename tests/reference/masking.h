#pragma once

// The mask applied cell by cell from its condition: the model the fast WriteMaskedSymbol and the
// mask choice's candidates must match. The eight conditions are typed here again from the standard's
// formulas, apart from the library's, whose bit tables are built from its own copy; only the cell
// flags are shared.

#include <cstdint>

#include "symbol/module_matrix.h"

namespace zel::reference {

// Whether data mask pattern `mask` (000 to 111) inverts the module in `row` i and `column` j.
inline bool MaskInverts(int mask, int row, int column) {
    const int i = row, j = column;
    if (mask == 0) return (i + j) % 2 == 0;
    if (mask == 1) return i % 2 == 0;
    if (mask == 2) return j % 3 == 0;
    if (mask == 3) return (i + j) % 3 == 0;
    if (mask == 4) return (i / 2 + j / 3) % 2 == 0;
    if (mask == 5) return (i * j) % 2 + (i * j) % 3 == 0;
    if (mask == 6) return ((i * j) % 2 + (i * j) % 3) % 2 == 0;
    return ((i * j) % 3 + (i + j) % 2) % 2 == 0;
}

// What the mask makes of one cell: function cells keep their byte, data cells get their data bit
// exclusive-or the mask, other bits kept.
inline std::uint8_t MaskedCell(std::uint8_t was, int mask, int x, int y) {
    if ((was & CELL_FUNCTION) != 0) return was;
    const bool dark = ((was & CELL_DATA_DARK) != 0) != MaskInverts(mask, y, x);
    return static_cast<std::uint8_t>((was & ~CELL_MASKED_DARK) | (dark ? CELL_MASKED_DARK : 0));
}

inline void ApplyMask(ModuleMatrix& matrix, int size, int mask) {
    for (int x = 0; x < size; ++x)
        for (int y = 0; y < size; ++y) matrix[x][y] = MaskedCell(matrix[x][y], mask, x, y);
}

// Then every cell of the square 1 if dark by its function or its masked colour, 0 if light.
inline void ApplyMaskAndCollapse(ModuleMatrix& matrix, int size, int mask) {
    ApplyMask(matrix, size, mask);
    for (int x = 0; x < size; ++x)
        for (int y = 0; y < size; ++y)
            matrix[x][y] = (matrix[x][y] & (CELL_FUNCTION_DARK | CELL_MASKED_DARK)) != 0 ? 1 : 0;
}

}  // namespace zel::reference
