#include "symbol/masking.h"

#include <cstring>

#include "interface/encoder_state.h"
#include "symbol/format_info.h"
#include "symbol/function_patterns.h"
#include "symbol/penalty.h"
#include "symbol/placement.h"

namespace zel {

namespace {

// Every mask repeats after 6 columns, so six columns of each hold the whole pattern.
constexpr int MASK_COLUMN_PERIOD = 6;
// Blocks of a fixed 16 cells, all inside the symbol, let the compiler use vector instructions.
constexpr int CELL_BLOCK = 16;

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

// The new CELL_MASKED_DARK is CELL_DATA_DARK exclusive-or the mask; function cells keep theirs.
std::uint8_t MaskedCell(std::uint8_t cell, std::uint8_t invert) {
    const int change = (cell ^ (cell >> 1) ^ invert) & ~(cell >> 5) & CELL_MASKED_DARK;
    return static_cast<std::uint8_t>(cell ^ change);
}

void MaskColumn(int x, const std::uint8_t* invert, int size) {
    std::uint8_t* column = encoderState.matrix[x];
    int y = 0;
    for (; y + CELL_BLOCK <= size; y += CELL_BLOCK) {
        std::uint8_t block[CELL_BLOCK];
        std::memcpy(block, column + y, CELL_BLOCK);
        for (int i = 0; i < CELL_BLOCK; ++i) block[i] = MaskedCell(block[i], invert[y + i]);
        std::memcpy(column + y, block, CELL_BLOCK);
    }
    for (; y < size; ++y) column[y] = MaskedCell(column[y], invert[y]);
}

std::int32_t MaskTableIndex(std::int32_t mask) { return mask >= 0 && mask < MASK_COUNT ? mask : MASK_COUNT - 1; }

// The first lowest score wins: a later mask must score strictly less to replace it.
std::int32_t ChooseMask() {
    std::int32_t best = 0;
    std::int32_t bestScore = 0;
    for (std::int32_t k = 0; k < MASK_COUNT; ++k) {
        ApplyMask(k);
        DrawFormatBits(k);
        const std::int32_t score = ScorePenalty();
        if (k == 0 || score < bestScore) {
            best = k;
            bestScore = score;
        }
    }
    return best;
}

std::uint8_t CollapsedCell(std::uint8_t cell) { return static_cast<std::uint8_t>((cell | (cell >> 4)) & 1); }

void CollapseModules() {
    const int size = encoderState.symbolSize;
    for (int x = 0; x < size; ++x) {
        std::uint8_t* column = encoderState.matrix[x];
        int y = 0;
        for (; y + CELL_BLOCK <= size; y += CELL_BLOCK) {
            std::uint8_t block[CELL_BLOCK];
            std::memcpy(block, column + y, CELL_BLOCK);
            for (std::uint8_t& cell : block) cell = CollapsedCell(cell);
            std::memcpy(column + y, block, CELL_BLOCK);
        }
        for (; y < size; ++y) column[y] = CollapsedCell(column[y]);
    }
}

}  // namespace

void ApplyMask(std::int32_t mask) {
    const int size = encoderState.symbolSize;
    const auto& pattern = MaskColumns.bits[MaskTableIndex(mask)];
    for (int x = 0; x < size; ++x) MaskColumn(x, pattern[x % MASK_COLUMN_PERIOD], size);
}

void BuildMatrix() {
    EncoderState& state = encoderState;
    std::memset(state.matrix, 0, sizeof state.matrix);
    PlaceFunctionPatterns();
    PlaceDataModules();
    // A number outside 0..7 is masked as 7 and recorded as 7, so the symbol names its mask.
    state.mask = state.mask == MASK_AUTOMATIC ? ChooseMask() : MaskTableIndex(state.mask);
    ApplyMask(state.mask);
    DrawFormatBits(state.mask);
    CollapseModules();
}

}  // namespace zel
