// The format cells drawn cell by cell into the matrix, as whole groups into column bitmaps and
// as runs into bit lines; tests/reference/function_patterns.h decides each format cell from
// its coordinates, and the tests compare.
#include "symbol/format_info.h"

#include <array>
#include <cassert>

#include "version_table.h"

namespace zel {

namespace {

constexpr int FORMAT_LINE = 8;
constexpr int TIMING_CELL = 6;  // where the timing line crosses the format line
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

namespace {

// The format cells of one word as four runs: column 8's rows 0..8 and rows size - 8 .. size - 1,
// row 8's columns 0..8 and columns size - 8 .. size - 1, bit k for the k-th cell of the run.
// The fixed dark module, row size - 8 of column 8, is not among them. `pairs` holds the cells
// of column 8 and row 8 at each position they share, bit 0 and bit 1: positions 0 to 8 of the
// top runs, then positions size - 8 .. size - 1 of the bottom ones.
struct FormatRuns {
    std::uint16_t columnTop, columnBottom, rowTop, rowBottom;
    std::uint8_t pairs[9 + 8];
};

constexpr FormatRuns MakeFormatRuns(std::int32_t word) {
    const auto bit = [word](int i) { return static_cast<std::uint16_t>((word >> i) & 1); };
    FormatRuns runs{};
    for (int k = 0; k < 9; ++k) {
        // Cell k of column 8 holds bit k below the timing row, bit k - 1 past it; cell k of
        // row 8 holds bit 14 - k left of the timing column, bit 15 - k past it.
        if (k != TIMING_CELL) {
            runs.columnTop |= static_cast<std::uint16_t>(bit(k < TIMING_CELL ? k : k - 1) << k);
            runs.rowTop |= static_cast<std::uint16_t>(bit(k < TIMING_CELL ? 14 - k : 15 - k) << k);
        }
        if (k < 8) {
            runs.rowBottom |= static_cast<std::uint16_t>(bit(7 - k) << k);
            if (k > 0) runs.columnBottom |= static_cast<std::uint16_t>(bit(7 + k) << k);
        }
    }
    for (int k = 0; k < 9; ++k)
        runs.pairs[k] = static_cast<std::uint8_t>((runs.columnTop >> k & 1) | (runs.rowTop >> k & 1) << 1);
    for (int k = 0; k < 8; ++k)
        runs.pairs[9 + k] = static_cast<std::uint8_t>((runs.columnBottom >> k & 1) | (runs.rowBottom >> k & 1) << 1);
    return runs;
}

constexpr auto FormatRunTable = [] {
    std::array<std::array<FormatRuns, MASK_COUNT>, LEVEL_COUNT> table{};
    for (int level = 0; level < LEVEL_COUNT; ++level)
        for (int mask = 0; mask < MASK_COUNT; ++mask) table[level][mask] = MakeFormatRuns(FormatWords[level][mask]);
    return table;
}();

// The runs of column 8 and of row 8, each into its own lane; kept out of line, so that the
// one-lane path of DrawFormatLines saves no registers for it.
[[gnu::noinline]] void DrawFormatRuns(std::uint64_t* column, std::uint64_t* row, const FormatRuns& runs, int size,
                                      int rowShift) {
    for (int k = 0; k < 9; ++k) {
        column[k] |= static_cast<std::uint64_t>((runs.columnTop >> k) & 1) << FORMAT_LINE;
        row[k] |= static_cast<std::uint64_t>((runs.rowTop >> k) & 1) << rowShift;
    }
    for (int k = 0; k < 8; ++k) {
        column[size - 8 + k] |= static_cast<std::uint64_t>((runs.columnBottom >> k) & 1) << FORMAT_LINE;
        row[size - 8 + k] |= static_cast<std::uint64_t>((runs.rowBottom >> k) & 1) << rowShift;
    }
}

// Bits first .. first + 8 of position `slot`, from the bits of `run`.
void OrLineBits(ModuleLines& lines, int slot, int first, std::uint64_t run) {
    const int w = first / 64;
    const int shift = first % 64;
    lines.words[w][slot] |= run << shift;
    if (shift > 64 - 9) lines.words[w + 1][slot] |= run >> (64 - shift);
}

}  // namespace

// Column 8 is line 8 and row 8 is line size + 8; each run crosses the other lines at position 8.
// Where both lines lie in lane 0, each shared position takes both its cells from the pairs, and
// where every line does, the crossing is one word.
void DrawFormatLines(ModuleLines& lines, int size, std::int32_t level, std::int32_t mask) {
    assert(level >= 0 && level < LEVEL_COUNT && mask >= 0 && mask < MASK_COUNT);
    const FormatRuns& runs = FormatRunTable[level][mask];
    const int rowLane = (size + FORMAT_LINE) / 64;
    const int rowShift = (size + FORMAT_LINE) % 64;
    std::uint64_t* column = &lines.words[0][LINE_MARGIN];
    if (rowLane == 0) {
        const std::uint64_t columnCell = std::uint64_t{1} << FORMAT_LINE;
        const std::uint64_t rowCell = std::uint64_t{1} << rowShift;
        const std::uint64_t cells[4] = {0, columnCell, rowCell, columnCell | rowCell};
        for (int k = 0; k < 9; ++k) column[k] |= cells[runs.pairs[k]];
        for (int k = 0; k < 8; ++k) column[size - 8 + k] |= cells[runs.pairs[9 + k]];
    } else {
        DrawFormatRuns(column, &lines.words[rowLane][LINE_MARGIN], runs, size, rowShift);
    }
    const int crossing = LINE_MARGIN + FORMAT_LINE;
    if (2 * size <= 64) {
        lines.words[0][crossing] |= runs.rowTop | std::uint64_t{runs.rowBottom} << (size - 8) |
                                    std::uint64_t{runs.columnTop} << size |
                                    std::uint64_t{runs.columnBottom} << (2 * size - 8);
        return;
    }
    OrLineBits(lines, crossing, 0, runs.rowTop);
    OrLineBits(lines, crossing, size - 8, runs.rowBottom);
    OrLineBits(lines, crossing, size, runs.columnTop);
    OrLineBits(lines, crossing, 2 * size - 8, runs.columnBottom);
}

}  // namespace zel
