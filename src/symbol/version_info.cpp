// The version cells drawn cell by cell into the matrix and three rows or columns at once into
// column bitmaps; tests/reference/function_patterns.h decides each version cell from its
// coordinates, and the tests compare.
#include "symbol/version_info.h"

#include <cassert>

#include "version_table.h"

namespace zel {

// Bit i goes to (i / 3, size - 11 + i % 3) above the bottom-left finder and to the transposed
// cell left of the top-right finder.
void DrawVersionBits(ModuleMatrix& m, std::int32_t version) {
    assert(version >= VERSION_MIN && version <= VERSION_MAX);
    if (version < FIRST_VERSION_WITH_INFORMATION) return;
    const int size = SymbolSize(version);
    const std::int32_t word = VersionWord(version);
    for (int i = 0; i < 18; ++i) {
        const std::uint8_t cell = ((word >> i) & 1) != 0 ? FUNCTION_DARK : FUNCTION_LIGHT;
        m[i / 3][size - 11 + i % 3] = cell;
        m[size - 11 + i % 3][i / 3] = cell;
    }
}

}  // namespace zel
