#include "symbol/format_info.h"

#include <array>

#include "interface/encoder_state.h"

namespace zel {

namespace {

struct Cell {
    int x, y;
};

constexpr int FORMAT_BITS = 15;

// The first copy around the top-left finder, bit 0 first; it steps over the timing lines.
constexpr Cell FirstCopy[FORMAT_BITS] = {{8, 0}, {8, 1}, {8, 2}, {8, 3}, {8, 4}, {8, 5}, {8, 7}, {8, 8},
                                         {7, 8}, {5, 8}, {4, 8}, {3, 8}, {2, 8}, {1, 8}, {0, 8}};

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

// Bits 0..7 of the second copy run leftwards along row 8 from the right edge, bits 8..14 down
// column 8 to the bottom edge, just below the fixed dark module.
void DrawFormatBits(int mask) {
    const int size = encoderState.symbolSize;
    const std::int32_t word = FormatWords[TableIndex(encoderState.level, 4)][TableIndex(mask, 8)];
    ModuleMatrix& m = encoderState.matrix;
    for (int i = 0; i < FORMAT_BITS; ++i) {
        const std::uint8_t cell = ((word >> i) & 1) != 0 ? FUNCTION_DARK : FUNCTION_LIGHT;
        m[FirstCopy[i].x][FirstCopy[i].y] = cell;
        if (i < 8)
            m[size - 1 - i][8] = cell;
        else
            m[8][size - 15 + i] = cell;
    }
    m[8][size - 8] = FUNCTION_DARK;
}

}  // namespace zel
