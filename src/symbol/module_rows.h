#pragma once

#include <cstdint>

#include "symbol/module_matrix.h"

namespace zel {

// Writes the top-left `size` x `size` cells of `matrix` row by row into `rows`: rows[y * size + x]
// is matrix[x][y]. `rows` holds size * size bytes; `size` is a symbol side (21 to 177).
void CopyModuleRows(const ModuleMatrix& matrix, std::int32_t size, std::uint8_t* rows);

}  // namespace zel
