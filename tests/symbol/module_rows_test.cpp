#include "symbol/module_rows.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "reference/module_rows.h"
#include "version_table.h"

namespace zel {
namespace {

// Random cells in the whole matrix, for every side: the rows match the cell-by-cell copy, the
// blocks' overlaps at the side included, and not a byte past size * size is written.
TEST(CopyModuleRows, MatchesTheCellByCellCopyForEverySize) {
    std::mt19937 random(11);
    static ModuleMatrix matrix;
    for (int v = VERSION_MIN; v <= VERSION_MAX; ++v) {
        const int size = SymbolSize(v);
        for (auto& column : matrix)
            for (auto& cell : column) cell = static_cast<std::uint8_t>(random());
        const auto count = static_cast<std::size_t>(size * size);
        std::vector<std::uint8_t> fast(count + 64, 0xA5), plain(count + 64, 0xA5);
        CopyModuleRows(matrix, size, fast.data());
        reference::CopyModuleRows(matrix, size, plain.data());
        EXPECT_EQ(fast, plain) << "version " << v;
    }
}

}  // namespace
}  // namespace zel
