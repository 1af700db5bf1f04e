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

// Bit j of words[w][12 m + i]: mask m inverts the module in row i, column 64 w + j.
struct MaskRowTable {
    std::uint64_t words[COLUMN_LANES][MASK_COUNT * MASK_PERIOD];
};
// Bit i of words[w][12 m + j]: mask m inverts the module in row 64 w + i, column j.
struct MaskColumnTable {
    std::uint64_t words[COLUMN_LANES][MASK_COUNT * MASK_PERIOD];
};

constexpr MaskRowTable MaskRows = [] {
    MaskRowTable table{};
    for (int m = 0; m < MASK_COUNT; ++m)
        for (int i = 0; i < MASK_PERIOD; ++i)
            for (int j = 0; j < 64 * COLUMN_LANES; ++j)
                if (MaskCondition(m, i, j)) table.words[j / 64][MASK_PERIOD * m + i] |= std::uint64_t{1} << (j % 64);
    return table;
}();

constexpr MaskColumnTable MaskColumns = [] {
    MaskColumnTable table{};
    for (int m = 0; m < MASK_COUNT; ++m)
        for (int j = 0; j < MASK_PERIOD; ++j)
            for (int i = 0; i < 64 * COLUMN_LANES; ++i)
                if (MaskCondition(m, i, j)) table.words[i / 64][MASK_PERIOD * m + j] |= std::uint64_t{1} << (i % 64);
    return table;
}();

// What every candidate starts from. colour is dark where a function module is dark or a
// codeword bit is 1, with every format cell light and the fixed dark module dark; function
// marks the function modules; periods[w][12 m + i] is lane w of mask m at every position p
// with p mod 12 = i. Masking inverts colour where the mask is set outside function.
struct Candidates {
    ModuleLines colour;
    ModuleLines function;
    std::uint64_t periods[LINE_LANES][MASK_COUNT * MASK_PERIOD];
};

void JoinMaskPeriods(Candidates& candidates, int size) {
    const std::uint64_t* rows[COLUMN_LANES];
    const std::uint64_t* columns[COLUMN_LANES];
    std::uint64_t* out[LINE_LANES];
    for (int w = 0; w < COLUMN_LANES; ++w) {
        rows[w] = MaskRows.words[w];
        columns[w] = MaskColumns.words[w];
    }
    for (int w = 0; w < LINE_LANES; ++w) out[w] = candidates.periods[w];
    JoinLines(out, rows, columns, MASK_COUNT * MASK_PERIOD, size);
}

// Where both cells of format bit i lie, each in its column line and in its row line; the same
// in every set of lines of this size.
struct FormatTargets {
    LineBit cells[FORMAT_BITS][4];
};

void FindFormatTargets(FormatTargets& targets, int size) {
    for (int i = 0; i < FORMAT_BITS; ++i) {
        const ModuleCell first = FormatFirstCopy[i];
        const ModuleCell second = FormatSecondCopy(i, size);
        LineBit bits[2];
        FindModuleBits(bits, size, first.x, first.y);
        targets.cells[i][0] = bits[0];
        targets.cells[i][1] = bits[1];
        FindModuleBits(bits, size, second.x, second.y);
        targets.cells[i][2] = bits[0];
        targets.cells[i][3] = bits[1];
    }
}

// Every format cell light and the fixed dark module dark, as before any format word is drawn.
void PrepareFormatCells(ModuleLines& lines, const FormatTargets& targets, int size) {
    for (const auto& cell : targets.cells)
        for (const LineBit& target : cell) lines.words[target.lane][target.slot] &= ~target.bit;
    const ModuleCell fixed = FixedDarkModule(size);
    LineBit bits[2];
    FindModuleBits(bits, size, fixed.x, fixed.y);
    for (const LineBit& target : bits) lines.words[target.lane][target.slot] |= target.bit;
}

// The words and bits of one set of lines that the format cells occupy, bit i's four first.
struct FormatWords {
    std::uint64_t* words[4 * FORMAT_BITS];
    std::uint64_t bits[4 * FORMAT_BITS];
};

void FindFormatWords(FormatWords& format, ModuleLines& lines, const FormatTargets& targets) {
    for (int i = 0; i < FORMAT_BITS; ++i)
        for (int t = 0; t < 4; ++t) {
            const LineBit& target = targets.cells[i][t];
            format.words[4 * i + t] = &lines.words[target.lane][target.slot];
            format.bits[4 * i + t] = target.bit;
        }
}

// The dark format cells of this mask, on light ones.
void SetFormatBits(const FormatWords& format, int mask) {
    const std::int32_t word = StoredFormatWord(mask);
    for (int i = 0; i < FORMAT_BITS; ++i)
        if (((word >> i) & 1) != 0)
            for (int t = 4 * i; t < 4 * i + 4; ++t) *format.words[t] |= format.bits[t];
}

// The dark modules after ApplyMask(mask) and DrawFormatBits(mask), margins included.
void MaskLines(ModuleLines& lines, const Candidates& candidates, const FormatWords& format, int mask, int size) {
    for (int w = 0; w < LineLanesInUse(size); ++w) {
        const std::uint64_t* colour = &candidates.colour.words[w][LINE_MARGIN];
        const std::uint64_t* function = &candidates.function.words[w][LINE_MARGIN];
        const std::uint64_t* period = &candidates.periods[w][MASK_PERIOD * mask];
        std::uint64_t* out = &lines.words[w][LINE_MARGIN];
        for (int s = 1; s <= LINE_MARGIN; ++s) out[-s] = out[size - 1 + s] = 0;
        // Whole periods with a fixed count, which unrolls, then the rest.
        int start = 0;
        for (; start + MASK_PERIOD <= size; start += MASK_PERIOD)
            for (int i = 0; i < MASK_PERIOD; ++i)
                out[start + i] = colour[start + i] ^ (period[i] & ~function[start + i]);
        for (int i = 0; start + i < size; ++i) out[start + i] = colour[start + i] ^ (period[i] & ~function[start + i]);
    }
    SetFormatBits(format, mask);
}

}  // namespace

// The matrix is packed once; each mask then costs two word operations per 64 modules before
// its score.
void ScoreMaskCandidates(std::int32_t (&scores)[MASK_COUNT]) {
    const int size = encoderState.symbolSize;
    Candidates candidates;
    PackModuleLines(candidates.colour, CELL_FUNCTION_DARK | CELL_DATA_DARK, candidates.function, CELL_FUNCTION, size);
    JoinMaskPeriods(candidates, size);
    FormatTargets targets;
    FindFormatTargets(targets, size);
    PrepareFormatCells(candidates.colour, targets, size);
    ModuleLines lines;
    FormatWords format;
    FindFormatWords(format, lines, targets);
    for (int k = 0; k < MASK_COUNT; ++k) {
        MaskLines(lines, candidates, format, k, size);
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
