// The whole symbol in column bitmaps, the matrix written once; tests/reference/symbol_builder.h
// takes the rules one after another on the matrix, and the tests compare the two.
#include "symbol/symbol_builder.h"

#include <cassert>

#include "symbol/function_patterns.h"
#include "symbol/mask_choice.h"
#include "symbol/masking.h"
#include "symbol/placement.h"
#include "version_table.h"

namespace zel {

// The symbol is built as column bitmaps and written to the matrix once, at the end: only the
// square's cells are written, so a large matrix costs nothing for a small symbol.
std::int32_t BuildMatrix(ModuleMatrix& matrix, const CodewordSequence& codewords, std::int32_t version,
                         std::int32_t level, std::int32_t mask) {
    assert(version >= VERSION_MIN && version <= VERSION_MAX && level >= 0 && level < LEVEL_COUNT);
    assert(mask >= MASK_AUTOMATIC && mask < MASK_COUNT);
    const int size = SymbolSize(version);
    SymbolPlanes planes;
    DrawFunctionPlanes(planes, version);
    PlaceCodewordBits(planes, codewords, size);
    const std::int32_t applied = mask == MASK_AUTOMATIC ? ChooseMask(planes, size, level) : mask;
    WriteMaskedSymbol(matrix, planes, size, level, applied);
    return applied;
}

}  // namespace zel
