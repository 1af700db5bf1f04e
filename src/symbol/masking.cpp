#include "symbol/masking.h"

#include <cstring>

#include "interface/encoder_state.h"
#include "symbol/format_info.h"
#include "symbol/function_patterns.h"
#include "symbol/penalty.h"
#include "symbol/placement.h"

namespace zel {

namespace {

// Every mask repeats after 6 columns, so six columns of each hold the whole pattern; the
// rows run on to a multiple of 8 so that a column is read in whole words.
constexpr int MASK_COLUMN_PERIOD = 6;
constexpr int MASK_COLUMN_LENGTH = (MATRIX_SIZE + 7) / 8 * 8;
constexpr std::uint64_t BYTE_LOW_BITS = 0x0101010101010101;

struct MaskColumnTable {
    std::uint8_t bits[MASK_COUNT][MASK_COLUMN_PERIOD][MASK_COLUMN_LENGTH];  // 1 where the mask inverts
};

constexpr MaskColumnTable MaskColumns = [] {
    MaskColumnTable table{};
    for (int m = 0; m < MASK_COUNT; ++m)
        for (int j = 0; j < MASK_COLUMN_PERIOD; ++j)
            for (int i = 0; i < MASK_COLUMN_LENGTH; ++i) table.bits[m][j][i] = MaskCondition(m, i, j) ? 1 : 0;
    return table;
}();

// The change of CELL_MASKED_DARK in each of eight cells at once, none for function cells; the
// shifts only carry bits into the high bits of the neighbouring byte, which the mask drops.
std::uint64_t MaskChange(std::uint64_t cells, std::uint64_t invert) {
    return (cells ^ (cells >> 1) ^ invert) & ~(cells >> 5) & BYTE_LOW_BITS;
}

void MaskColumn(std::uint8_t* column, const std::uint8_t* invert, int size) {
    int y = 0;
    for (; y + 8 <= size; y += 8) {
        std::uint64_t cells;
        std::uint64_t pattern;
        std::memcpy(&cells, column + y, 8);
        std::memcpy(&pattern, invert + y, 8);
        cells ^= MaskChange(cells, pattern);
        std::memcpy(column + y, &cells, 8);
    }
    for (; y < size; ++y) column[y] ^= static_cast<std::uint8_t>(MaskChange(column[y], invert[y]));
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

// Eight cells at a time: bit 4 or bit 0 of each byte becomes the whole byte's 1.
void CollapseModules() {
    const int size = encoderState.symbolSize;
    for (int x = 0; x < size; ++x) {
        std::uint8_t* column = encoderState.matrix[x];
        int y = 0;
        for (; y + 8 <= size; y += 8) {
            std::uint64_t cells;
            std::memcpy(&cells, column + y, 8);
            cells = (cells | (cells >> 4)) & BYTE_LOW_BITS;
            std::memcpy(column + y, &cells, 8);
        }
        for (; y < size; ++y) column[y] = IsDark(column[y]) ? 1 : 0;
    }
}

}  // namespace

void ApplyMask(std::int32_t mask) {
    const int size = encoderState.symbolSize;
    const auto& pattern = MaskColumns.bits[MaskTableIndex(mask)];
    for (int x = 0; x < size; ++x) MaskColumn(encoderState.matrix[x], pattern[x % MASK_COLUMN_PERIOD], size);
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
