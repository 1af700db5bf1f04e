#pragma once

#include "ecc/codeword_sequence.h"
#include "symbol/module_matrix.h"

namespace zel {

// Lays the codeword sequence into the data cells of a symbol of `size` modules, whose function
// patterns are in place, in the standard's zigzag order.
void PlaceDataModules(ModuleMatrix& matrix, const CodewordSequence& codewords, int size);

}  // namespace zel
