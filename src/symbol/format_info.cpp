#include "symbol/format_info.h"

#include <array>

#include "interface/encoder_state.h"

namespace zel {

namespace {

constexpr auto FormatWords = [] {
    std::array<std::array<std::int32_t, 8>, 4> table{};
    for (int level = 0; level < 4; ++level)
        for (int mask = 0; mask < 8; ++mask) table[level][mask] = FormatWord(level, mask);
    return table;
}();

// A level or mask the driver would have rejected still selects a word inside the table.
std::int32_t TableIndex(std::int32_t value, std::int32_t count) {
    return value >= 0 && value < count ? value : count - 1;
}

}  // namespace

std::int32_t StoredFormatWord(int mask) { return FormatWords[TableIndex(encoderState.level, 4)][TableIndex(mask, 8)]; }

void DrawFormatBits(int mask) {
    const int size = encoderState.symbolSize;
    const std::int32_t word = StoredFormatWord(mask);
    ModuleMatrix& m = encoderState.matrix;
    for (int i = 0; i < FORMAT_BITS; ++i) {
        const std::uint8_t cell = ((word >> i) & 1) != 0 ? FUNCTION_DARK : FUNCTION_LIGHT;
        const ModuleCell second = FormatSecondCopy(i, size);
        m[FormatFirstCopy[i].x][FormatFirstCopy[i].y] = cell;
        m[second.x][second.y] = cell;
    }
    const ModuleCell dark = FixedDarkModule(size);
    m[dark.x][dark.y] = FUNCTION_DARK;
}

}  // namespace zel
