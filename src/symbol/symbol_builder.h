#pragma once

#include <cstdint>

#include "ecc/codeword_sequence.h"
#include "symbol/module_matrix.h"

namespace zel {

// Draws the whole symbol of `version` at `level` from the codeword sequence into the matrix's
// top-left square: function patterns, codewords, the mask (chosen by penalty score when it is -1)
// and the format information, every cell of the square then 1 for dark and 0 for light. Cells
// outside the square are left as they are. Returns the mask applied, 0 to 7.
std::int32_t BuildMatrix(ModuleMatrix& matrix, const CodewordSequence& codewords, std::int32_t version,
                         std::int32_t level, std::int32_t mask);

}  // namespace zel
