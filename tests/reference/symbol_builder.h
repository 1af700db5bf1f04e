#pragma once

// The symbol builder as the rules state it, on the plain forms alone: the whole matrix cleared,
// function patterns from their module-by-module description, the zigzag walk, every mask tried
// and scored rule by rule, the format information, and the collapse to 1 and 0. It shares only
// the codeword sequence type and the cell flags with the library's BuildMatrix.

#include <cstdint>
#include <cstring>

#include "ecc/codeword_sequence.h"
#include "reference/function_patterns.h"
#include "reference/mask_choice.h"
#include "reference/masking.h"
#include "reference/placement.h"
#include "symbol/module_matrix.h"

namespace zel::reference {

// Same contract as zel::BuildMatrix, except that every cell of the matrix outside the symbol
// is cleared too.
inline std::int32_t BuildMatrix(ModuleMatrix& matrix, const CodewordSequence& codewords, std::int32_t version,
                                std::int32_t level, std::int32_t mask) {
    const int size = SideOf(version);
    std::memset(matrix, 0, sizeof matrix);
    reference::PlaceFunctionPatterns(matrix, version);
    reference::PlaceDataModules(matrix, codewords, size);
    const std::int32_t applied = mask == MASK_AUTOMATIC ? reference::ChooseMask(matrix, size, level) : mask;
    reference::DrawFormatBits(matrix, size, level, applied);
    reference::ApplyMaskAndCollapse(matrix, size, applied);
    return applied;
}

}  // namespace zel::reference
