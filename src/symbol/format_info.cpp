#include "symbol/format_info.h"

#include <cassert>

#include "ecc/version_table.h"

namespace zel {

void DrawFormatBits(ModuleMatrix& matrix, int size, std::int32_t level, std::int32_t mask) {
    assert(level >= 0 && level < LEVEL_COUNT && mask >= 0 && mask < MASK_COUNT);
    const std::int32_t word = FormatWords[level][mask];
    for (int i = 0; i < FORMAT_BITS; ++i) {
        const std::uint8_t cell = ((word >> i) & 1) != 0 ? FUNCTION_DARK : FUNCTION_LIGHT;
        const ModuleCell second = FormatSecondCopy(i, size);
        matrix[FormatFirstCopy[i].x][FormatFirstCopy[i].y] = cell;
        matrix[second.x][second.y] = cell;
    }
    const ModuleCell dark = FixedDarkModule(size);
    matrix[dark.x][dark.y] = FUNCTION_DARK;
}

void DrawFormatColumns(BitSquare& colour, int size, std::int32_t word) {
    // Without a branch on the bit: the word's bits are as good as random.
    const auto put = [&colour](ModuleCell cell, std::uint64_t dark) {
        std::uint64_t& target = colour.words[cell.y / 64][cell.x];
        target = (target & ~(std::uint64_t{1} << (cell.y % 64))) | dark << (cell.y % 64);
    };
    for (int i = 0; i < FORMAT_BITS; ++i) {
        const auto dark = static_cast<std::uint64_t>((word >> i) & 1);
        put(FormatFirstCopy[i], dark);
        put(FormatSecondCopy(i, size), dark);
    }
    put(FixedDarkModule(size), 1);
}

}  // namespace zel
