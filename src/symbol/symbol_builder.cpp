#include "symbol/symbol_builder.h"

#include <cassert>
#include <cstring>

#include "ecc/version_table.h"
#include "symbol/format_info.h"
#include "symbol/function_patterns.h"
#include "symbol/mask_choice.h"
#include "symbol/masking.h"
#include "symbol/placement.h"

namespace zel {

// The format cells are function cells, which masking leaves alone: drawing them before the one
// pass that masks and collapses leaves what ApplyMask, DrawFormatBits and a collapse would. Only
// the symbol's square is cleared; a large matrix costs more to clear than a small symbol to build.
std::int32_t BuildMatrix(ModuleMatrix& matrix, const CodewordSequence& codewords, std::int32_t version,
                         std::int32_t level, std::int32_t mask) {
    assert(version >= VERSION_MIN && version <= VERSION_MAX && level >= 0 && level < LEVEL_COUNT);
    assert(mask >= MASK_AUTOMATIC && mask < MASK_COUNT);
    const int size = SymbolSize(version);
    for (int x = 0; x < size; ++x) std::memset(matrix[x], 0, static_cast<std::size_t>(size));
    PlaceFunctionPatterns(matrix, version);
    PlaceDataModules(matrix, codewords, size);
    const std::int32_t applied = mask == MASK_AUTOMATIC ? ChooseMask(matrix, size, level) : mask;
    DrawFormatBits(matrix, size, level, applied);
    ApplyMaskAndCollapse(matrix, size, applied);
    return applied;
}

}  // namespace zel
