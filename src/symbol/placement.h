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

// On x86-64 the walk is also built to take each word of a pair's cells with one PDEP, used where
// ProcessorHasFastBitDeposit says so; both builds place the same bits.
#if defined(__GNUC__) && defined(__x86_64__)
#define ZEL_BIT_DEPOSIT_PLACEMENT 1
#else
#define ZEL_BIT_DEPOSIT_PLACEMENT 0
#endif

enum class PlacementCode { RUNS, BIT_DEPOSIT };

bool BitDepositPlacementAvailable();
// PlaceCodewordBits with the chosen build; BIT_DEPOSIT falls back to RUNS where it is not
// available, and also reverses the sequence's bytes 32 a step where the processor has AVX2.
void PlaceCodewordBitsWith(PlacementCode code, SymbolPlanes& planes, const CodewordSequence& codewords, int size);

}  // namespace zel
