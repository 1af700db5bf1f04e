#pragma once

// The matrix copied row by row one cell at a time: the library moves whole square blocks.

#include <cstdint>

#include "symbol/module_matrix.h"

namespace zel::reference {

inline void CopyModuleRows(const ModuleMatrix& matrix, int size, std::uint8_t* rows) {
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) rows[y * size + x] = matrix[x][y];
}

}  // namespace zel::reference
