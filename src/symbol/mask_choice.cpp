#include "symbol/mask_choice.h"

#include "interface/encoder_state.h"
#include "symbol/format_info.h"
#include "symbol/module_lines.h"
#include "symbol/penalty.h"

namespace zel {

namespace {

constexpr int COLUMN_LANES = ColumnLanesInUse(MATRIX_SIZE);
// Every mask repeats after 12 rows and after 6 columns, so after 12 positions along any line.
constexpr int MASK_PERIOD = 12;

// Bit j of words[m][w][i]: mask m inverts the module in row i, column 64 w + j.
struct MaskRowTable {
    std::uint64_t words[MASK_COUNT][COLUMN_LANES][MASK_PERIOD];
};
// Bit i of words[m][w][j]: mask m inverts the module in row 64 w + i, column j.
struct MaskColumnTable {
    std::uint64_t words[MASK_COUNT][COLUMN_LANES][MASK_PERIOD];
};

constexpr MaskRowTable MaskRows = [] {
    MaskRowTable table{};
    for (int m = 0; m < MASK_COUNT; ++m)
        for (int i = 0; i < MASK_PERIOD; ++i)
            for (int j = 0; j < 64 * COLUMN_LANES; ++j)
                if (MaskCondition(m, i, j)) table.words[m][j / 64][i] |= std::uint64_t{1} << (j % 64);
    return table;
}();

constexpr MaskColumnTable MaskColumns = [] {
    MaskColumnTable table{};
    for (int m = 0; m < MASK_COUNT; ++m)
        for (int j = 0; j < MASK_PERIOD; ++j)
            for (int i = 0; i < 64 * COLUMN_LANES; ++i)
                if (MaskCondition(m, i, j)) table.words[m][i / 64][j] |= std::uint64_t{1} << (i % 64);
    return table;
}();

// The symbol before masking: colour is dark where a function module is dark or a codeword bit
// is 1, with every format cell light; function marks the function modules. Masking inverts
// colour outside function.
struct UnmaskedLines {
    ModuleLines colour;
    ModuleLines function;
};

// period[w][i]: lane w of mask `mask` at every position p with p mod 12 = i.
void MaskPeriod(std::uint64_t (&period)[LINE_LANES][MASK_PERIOD], int mask, int size) {
    const std::uint64_t* rows[COLUMN_LANES];
    const std::uint64_t* columns[COLUMN_LANES];
    std::uint64_t* out[LINE_LANES];
    for (int w = 0; w < COLUMN_LANES; ++w) {
        rows[w] = MaskRows.words[mask][w];
        columns[w] = MaskColumns.words[mask][w];
    }
    for (int w = 0; w < LINE_LANES; ++w) out[w] = period[w];
    JoinLines(out, rows, columns, MASK_PERIOD, size);
}

// The format cells, both copies of bit i in cells[i], and the fixed dark module, in both lines.
struct FormatTargets {
    LineBit cells[FORMAT_BITS][4];
    LineBit fixed[2];
};

void FindFormatTargets(FormatTargets& targets, int size) {
    for (int i = 0; i < FORMAT_BITS; ++i) {
        const ModuleCell second = FormatSecondCopy(i, size);
        LineBit first[2], other[2];
        FindModuleBits(first, size, FormatFirstCopy[i].x, FormatFirstCopy[i].y);
        FindModuleBits(other, size, second.x, second.y);
        targets.cells[i][0] = first[0];
        targets.cells[i][1] = first[1];
        targets.cells[i][2] = other[0];
        targets.cells[i][3] = other[1];
    }
    const ModuleCell fixed = FixedDarkModule(size);
    FindModuleBits(targets.fixed, size, fixed.x, fixed.y);
}

void ClearFormatCells(ModuleLines& lines, const FormatTargets& targets) {
    for (const auto& cell : targets.cells)
        for (const LineBit& b : cell) lines.words[b.lane][b.slot] &= ~b.bit;
    for (const LineBit& b : targets.fixed) lines.words[b.lane][b.slot] &= ~b.bit;
}

// The dark format cells of this mask, on light ones.
void SetFormatBits(ModuleLines& lines, const FormatTargets& targets, int mask) {
    const std::int32_t word = StoredFormatWord(mask);
    for (int i = 0; i < FORMAT_BITS; ++i)
        if (((word >> i) & 1) != 0)
            for (const LineBit& b : targets.cells[i]) lines.words[b.lane][b.slot] |= b.bit;
    for (const LineBit& b : targets.fixed) lines.words[b.lane][b.slot] |= b.bit;
}

// The dark modules after ApplyMask(mask) and DrawFormatBits(mask), margins included.
void MaskLines(ModuleLines& lines, const UnmaskedLines& unmasked, const FormatTargets& format, int mask, int size) {
    std::uint64_t period[LINE_LANES][MASK_PERIOD];
    MaskPeriod(period, mask, size);
    for (int w = 0; w < LineLanesInUse(size); ++w) {
        const std::uint64_t* colour = &unmasked.colour.words[w][LINE_MARGIN];
        const std::uint64_t* function = &unmasked.function.words[w][LINE_MARGIN];
        std::uint64_t* out = &lines.words[w][LINE_MARGIN];
        for (int s = 1; s <= LINE_MARGIN; ++s) out[-s] = out[size - 1 + s] = 0;
        for (int start = 0; start < size; start += MASK_PERIOD)
            for (int i = 0; i < MASK_PERIOD && start + i < size; ++i) {
                const int p = start + i;
                out[p] = colour[p] ^ (period[w][i] & ~function[p]);
            }
    }
    SetFormatBits(lines, format, mask);
}

}  // namespace

// The matrix is packed once; each mask then costs two word operations per 64 modules before
// its score.
void ScoreMaskCandidates(std::int32_t (&scores)[MASK_COUNT]) {
    const int size = encoderState.symbolSize;
    UnmaskedLines unmasked;
    PackModuleLines(unmasked.colour, size, CELL_FUNCTION_DARK | CELL_DATA_DARK);
    PackModuleLines(unmasked.function, size, CELL_FUNCTION);
    FormatTargets format;
    FindFormatTargets(format, size);
    ClearFormatCells(unmasked.colour, format);
    ModuleLines lines;
    for (int k = 0; k < MASK_COUNT; ++k) {
        MaskLines(lines, unmasked, format, k, size);
        scores[k] = ScoreModuleLines(lines, size);
    }
}

// The first lowest score wins: a later mask must score strictly less to replace it.
std::int32_t ChooseMask() {
    std::int32_t scores[MASK_COUNT];
    ScoreMaskCandidates(scores);
    std::int32_t best = 0;
    for (std::int32_t k = 1; k < MASK_COUNT; ++k)
        if (scores[k] < scores[best]) best = k;
    return best;
}

}  // namespace zel
