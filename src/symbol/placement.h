#pragma once

#include "ecc/codeword_sequence.h"
#include "symbol/module_lines.h"
#include "symbol/module_matrix.h"

namespace zel {

// Lays the codeword sequence into the colour plane's data cells (those clear in the function
// plane, all of them light before) of a symbol of `size` modules, in the standard's zigzag
// order. A sequence longer than the symbol holds stops where the data cells run out; the cells
// past a shorter one stay light.
void PlaceCodewordBits(SymbolPlanes& planes, const CodewordSequence& codewords, int size);
// The same walk over a matrix whose function patterns are in place: every data cell becomes
// CELL_DATA_DARK or 0 by its bit, 0 past the sequence's end.
void PlaceDataModules(ModuleMatrix& matrix, const CodewordSequence& codewords, int size);

}  // namespace zel
