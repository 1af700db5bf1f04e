// Masking eight cells per word operation, the mask's column pattern spread to one byte per cell;
// tests/reference/masking.h masks cell by cell from the eight conditions, and the tests compare.
#include "symbol/masking.h"

#include <cassert>

#include "word_lanes.h"

namespace zel {

namespace {

// Every mask repeats after 6 columns, so six columns of each hold the whole pattern.
constexpr int MASK_COLUMN_PERIOD = 6;

// One byte per row, 1 where the mask inverts, for the columns 0 to 5; room for whole groups of
// eight rows past a size that is not a multiple of eight.
using MaskColumnBytes = std::uint8_t[MASK_COLUMN_PERIOD][MATRIX_SIZE + 7];

// Bit i of `bits` to bit 8 i: the nibbles, then the pairs, then the single bits move apart.
constexpr std::uint64_t SpreadBitsToBytes(std::uint64_t bits) {
    bits = (bits | (bits << 28)) & 0x0000000F0000000F;
    bits = (bits | (bits << 14)) & 0x0003000300030003;
    return (bits | (bits << 7)) & BYTE_LOW_BITS;
}

static_assert(SpreadBitsToBytes(0xFF) == BYTE_LOW_BITS && SpreadBitsToBytes(0x81) == 0x0100000000000001);

// The rows of the six columns in whole groups of eight; rows past the symbol's size may be set.
void SpreadMaskColumns(MaskColumnBytes& bytes, int size, std::int32_t mask) {
    for (int j = 0; j < MASK_COLUMN_PERIOD; ++j)
        for (int y = 0; y < size; y += 8) {
            const std::uint64_t bits = MaskColumns.words[y / 64][MASK_PERIOD * mask + j] >> (y % 64);
            StoreCells(bytes[j] + y, SpreadBitsToBytes(bits & 0xFF));
        }
}

// Eight cells at once, each byte on its own (the shifts carry nothing into bit 0 of a byte
// from another byte): the new CELL_MASKED_DARK is CELL_DATA_DARK exclusive-or the mask, and
// function cells keep theirs. With COLLAPSE each cell then becomes 1 if dark, else 0.
template <bool COLLAPSE>
std::uint64_t MaskCells(std::uint64_t cells, std::uint64_t invert) {
    const std::uint64_t change = (cells ^ (cells >> 1) ^ invert) & ~(cells >> 5) & BYTE_LOW_BITS;
    const std::uint64_t masked = cells ^ change;
    if constexpr (COLLAPSE) return (masked | (masked >> 4)) & BYTE_LOW_BITS;
    return masked;
}

// Each cell's result depends on that cell alone, so the last eight, which may overlap the others,
// are computed from the cells as they were and stored last.
template <bool COLLAPSE>
void MaskColumn(std::uint8_t* column, const std::uint8_t* invert, int size) {
    if (size < 8) {
        for (int y = 0; y < size; ++y) column[y] = static_cast<std::uint8_t>(MaskCells<COLLAPSE>(column[y], invert[y]));
        return;
    }
    const std::uint64_t last = MaskCells<COLLAPSE>(LoadCells(column + size - 8), LoadCells(invert + size - 8));
    for (int y = 0; y + 8 <= size; y += 8)
        StoreCells(column + y, MaskCells<COLLAPSE>(LoadCells(column + y), LoadCells(invert + y)));
    StoreCells(column + size - 8, last);
}

template <bool COLLAPSE>
void MaskSymbol(ModuleMatrix& matrix, int size, std::int32_t mask) {
    assert(mask >= 0 && mask < MASK_COUNT && size <= MATRIX_SIZE);
    MaskColumnBytes pattern;
    SpreadMaskColumns(pattern, size, mask);
    for (int x = 0, j = 0; x < size; ++x, j = j + 1 == MASK_COLUMN_PERIOD ? 0 : j + 1)
        MaskColumn<COLLAPSE>(matrix[x], pattern[j], size);
}

}  // namespace

void ApplyMask(ModuleMatrix& matrix, int size, std::int32_t mask) { MaskSymbol<false>(matrix, size, mask); }

void ApplyMaskAndCollapse(ModuleMatrix& matrix, int size, std::int32_t mask) { MaskSymbol<true>(matrix, size, mask); }

}  // namespace zel
