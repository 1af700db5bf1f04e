#include "symbol/masking.h"

#include <cstring>

#include "interface/encoder_state.h"
#include "symbol/format_info.h"
#include "symbol/function_patterns.h"
#include "symbol/mask_choice.h"
#include "symbol/placement.h"

namespace zel {

namespace {

// Every mask repeats after 6 columns, so six columns of each hold the whole pattern.
constexpr int MASK_COLUMN_PERIOD = 6;
constexpr std::uint64_t BYTE_LOW_BITS = 0x0101010101010101;

struct MaskColumnTable {
    std::uint8_t bits[MASK_COUNT][MASK_COLUMN_PERIOD][MATRIX_SIZE];  // 1 where the mask inverts
};

constexpr MaskColumnTable MaskColumns = [] {
    MaskColumnTable table{};
    for (int m = 0; m < MASK_COUNT; ++m)
        for (int j = 0; j < MASK_COLUMN_PERIOD; ++j)
            for (int i = 0; i < MATRIX_SIZE; ++i) table.bits[m][j][i] = MaskCondition(m, i, j) ? 1 : 0;
    return table;
}();

// Eight cells at once, each byte on its own (the shifts carry nothing into bit 0 of a byte
// from another byte): the new CELL_MASKED_DARK is CELL_DATA_DARK exclusive-or the mask, and
// function cells keep theirs. With `collapse` each cell then becomes 1 if dark, else 0.
std::uint64_t MaskCells(std::uint64_t cells, std::uint64_t invert, bool collapse) {
    const std::uint64_t change = (cells ^ (cells >> 1) ^ invert) & ~(cells >> 5) & BYTE_LOW_BITS;
    const std::uint64_t masked = cells ^ change;
    return collapse ? (masked | (masked >> 4)) & BYTE_LOW_BITS : masked;
}

std::uint64_t LoadCells(const std::uint8_t* bytes) {
    std::uint64_t v;
    std::memcpy(&v, bytes, sizeof v);
    return v;
}

void StoreCells(std::uint8_t* bytes, std::uint64_t cells) { std::memcpy(bytes, &cells, sizeof cells); }

// Each cell's result depends on that cell alone, so the last eight, which may overlap the others,
// are computed from the cells as they were and stored last.
void MaskColumn(int x, const std::uint8_t* invert, int size, bool collapse) {
    std::uint8_t* column = encoderState.matrix[x];
    if (size < 8) {
        for (int y = 0; y < size; ++y) column[y] = static_cast<std::uint8_t>(MaskCells(column[y], invert[y], collapse));
        return;
    }
    const std::uint64_t last = MaskCells(LoadCells(column + size - 8), LoadCells(invert + size - 8), collapse);
    for (int y = 0; y + 8 <= size; y += 8)
        StoreCells(column + y, MaskCells(LoadCells(column + y), LoadCells(invert + y), collapse));
    StoreCells(column + size - 8, last);
}

std::int32_t MaskTableIndex(std::int32_t mask) { return mask >= 0 && mask < MASK_COUNT ? mask : MASK_COUNT - 1; }

void MaskSymbol(std::int32_t mask, bool collapse) {
    const int size = encoderState.symbolSize;
    const auto& pattern = MaskColumns.bits[MaskTableIndex(mask)];
    for (int x = 0; x < size; ++x) MaskColumn(x, pattern[x % MASK_COLUMN_PERIOD], size, collapse);
}

}  // namespace

void ApplyMask(std::int32_t mask) { MaskSymbol(mask, false); }

// The format cells are function cells, which masking leaves alone: drawing them before the one
// pass that masks and collapses leaves what ApplyMask, DrawFormatBits and a collapse would.
void BuildMatrix() {
    EncoderState& state = encoderState;
    std::memset(state.matrix, 0, sizeof state.matrix);
    PlaceFunctionPatterns();
    PlaceDataModules();
    // A number outside 0..7 is masked as 7 and recorded as 7, so the symbol names its mask.
    state.mask = state.mask == MASK_AUTOMATIC ? ChooseMask() : MaskTableIndex(state.mask);
    DrawFormatBits(state.mask);
    MaskSymbol(state.mask, true);
}

}  // namespace zel
