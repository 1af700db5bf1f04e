// The format cells drawn cell by cell into the matrix and as whole groups into column bitmaps;
// tests/reference/function_patterns.h decides each format cell from its coordinates, and the
// tests compare.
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

namespace {

constexpr int FORMAT_LINE = 8;
constexpr std::uint64_t FORMAT_ROW_BIT = std::uint64_t{1} << FORMAT_LINE;

// The word's bits in column 8 near the top: bits 0..5 in rows 0..5, bits 6 and 7 in rows 7
// and 8; in column 8 near the bottom, bits 8..14 from row size - 7 down; in row 8, bit 14 - x
// in column x < 6, bit 8 in column 7, bit b in column size - 1 - b. The tables say the same.
constexpr bool ColumnFormMatchesTheTables(int size) {
    for (int i = 0; i < FORMAT_BITS; ++i) {
        const ModuleCell first = FormatFirstCopy[i];
        const ModuleCell want = i < 6   ? ModuleCell{8, i}
                                : i < 8 ? ModuleCell{8, i + 1}
                                        : ModuleCell{i == 8 ? 7 : 14 - i, 8};
        const ModuleCell second = FormatSecondCopy(i, size);
        const ModuleCell wantSecond = i < 8 ? ModuleCell{size - 1 - i, 8} : ModuleCell{8, size - 15 + i};
        if (first.x != want.x || first.y != want.y || second.x != wantSecond.x || second.y != wantSecond.y)
            return false;
    }
    const ModuleCell fixed = FixedDarkModule(size);
    return fixed.x == 8 && fixed.y == size - 8;
}

constexpr bool ColumnFormMatchesInEverySize() {
    for (int size = SymbolSize(1); size <= MATRIX_SIZE; size += 4)
        if (!ColumnFormMatchesTheTables(size)) return false;
    return true;
}

static_assert(ColumnFormMatchesInEverySize());

// Cell (x, 8) dark where `bit` is 1, light where 0.
void PutInFormatRow(BitSquare& colour, int x, std::uint32_t bit) {
    colour.words[0][x] = (colour.words[0][x] & ~FORMAT_ROW_BIT) | static_cast<std::uint64_t>(bit) << FORMAT_LINE;
}

}  // namespace

// Whole groups of cells at once, in the column form ColumnFormMatchesTheTables checks.
void DrawFormatColumns(BitSquare& colour, int size, std::int32_t word) {
    const auto bits = static_cast<std::uint32_t>(word);
    std::uint64_t& top = colour.words[0][FORMAT_LINE];
    top = (top & ~std::uint64_t{0x1BF}) | (bits & 0x3F) | (bits & 0xC0) << 1;
    // Rows size - 8 .. size - 1: the fixed dark module, then bits 8..14.
    const int bottom = size - 8;
    const std::uint64_t cells = ((bits >> 8) & 0x7F) << 1 | 1;
    std::uint64_t& low = colour.words[bottom / 64][FORMAT_LINE];
    low = (low & ~(std::uint64_t{0xFF} << (bottom % 64))) | cells << (bottom % 64);
    if (bottom % 64 > 56) {
        std::uint64_t& high = colour.words[bottom / 64 + 1][FORMAT_LINE];
        high = (high & ~(std::uint64_t{0xFF} >> (64 - bottom % 64))) | cells >> (64 - bottom % 64);
    }
    for (int x = 0; x < 6; ++x) PutInFormatRow(colour, x, (bits >> (14 - x)) & 1);
    PutInFormatRow(colour, 7, (bits >> 8) & 1);
    for (int b = 0; b < 8; ++b) PutInFormatRow(colour, size - 1 - b, (bits >> b) & 1);
}

}  // namespace zel
