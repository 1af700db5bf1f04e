#include "symbol/penalty.h"

#include <bit>
#include <cstring>

#include "interface/encoder_state.h"

namespace zel {

namespace {

// The matrix is scored as bit-packed lines: bit p of lane w of a column is row 64 w + p, of a
// row column 64 w + p. One AND over a word then tests 64 neighbouring lines at once.
constexpr int LANES = 3;
constexpr int PAD = 4;                         // light lines beside the symbol, for rule 3
constexpr int SLOTS = PAD + LANES * 64 + PAD;  // lines, with the padding on both sides
constexpr std::uint64_t BYTE_LOW_BITS = 0x0101010101010101;
constexpr std::uint64_t GATHER_LOW_BITS = 0x0102040810204080;  // bit 0 of byte i to bit 56 + i

// Lane-major, so that one lane of all the lines is one contiguous run of words.
struct PackedLines {
    std::uint64_t rows[LANES][SLOTS];     // [w][PAD + y]
    std::uint64_t columns[LANES][SLOTS];  // [w][PAD + x]
};

constexpr std::uint64_t SwapBytes(std::uint64_t v) {
    std::uint64_t swapped = 0;
    for (int i = 0; i < 8; ++i) swapped |= ((v >> (8 * i)) & 0xFF) << (8 * (7 - i));
    return swapped;
}

// Byte i of the result is cells[i], on machines of either byte order.
std::uint64_t LoadCells(const std::uint8_t* cells) {
    std::uint64_t v;
    std::memcpy(&v, cells, sizeof v);
    if constexpr (std::endian::native == std::endian::big) v = SwapBytes(v);
    return v;
}

// Without a popcount instruction GCC and Clang call a library routine; this stays inline.
int CountBits(std::uint64_t v) {
#if defined(__GNUC__) && !defined(__POPCNT__)
    v = v - ((v >> 1) & 0x5555555555555555);
    v = (v & 0x3333333333333333) + ((v >> 2) & 0x3333333333333333);
    v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0F;
    return static_cast<int>((v * 0x0101010101010101) >> 56);
#else
    return std::popcount(v);
#endif
}

// Bit i set where cell i of the eight is dark.
std::uint64_t DarkBits(std::uint64_t cells) { return (((cells | (cells >> 4)) & BYTE_LOW_BITS) * GATHER_LOW_BITS) >> 56; }

int LanesInUse(int size) { return (size + 63) / 64; }

// One column, eight cells per load; the last few cells of a column are read one by one.
void PackColumn(PackedLines& lines, int x, int size) {
    const std::uint8_t* column = encoderState.matrix[x];
    std::uint64_t word = 0;
    int y = 0;
    for (; y + 8 <= size; y += 8) {
        word |= DarkBits(LoadCells(column + y)) << (y % 64);
        if (y % 64 == 56) {
            lines.columns[y / 64][PAD + x] = word;
            word = 0;
        }
    }
    for (; y < size; ++y) word |= std::uint64_t{IsDark(column[y])} << (y % 64);
    if (size % 64 != 0) lines.columns[size / 64][PAD + x] = word;
}

// Transposes a 64 x 64 bit block in place: bit j of word i and bit i of word j change places.
void TransposeBlock(std::uint64_t* a) {
    std::uint64_t m = 0x00000000FFFFFFFF;
    for (int j = 32; j != 0; j >>= 1, m ^= m << j)
        for (int k = 0; k < 64; k = ((k | j) + 1) & ~j) {
            const std::uint64_t t = ((a[k] >> j) ^ a[k | j]) & m;
            a[k] ^= t << j;
            a[k | j] ^= t;
        }
}

// The rows are the transposed columns, one 64 x 64 block at a time.
void PackMatrix(PackedLines& lines, int size) {
    std::memset(&lines, 0, sizeof lines);
    for (int x = 0; x < size; ++x) PackColumn(lines, x, size);
    const int lanes = LanesInUse(size);
    std::uint64_t block[64];
    for (int bx = 0; bx < lanes; ++bx)
        for (int by = 0; by < lanes; ++by) {
            std::memcpy(block, &lines.columns[by][PAD + 64 * bx], sizeof block);
            TransposeBlock(block);
            std::memcpy(&lines.rows[bx][PAD + 64 * by], block, sizeof block);
        }
}

// Bits of positions 0 .. limit - 1 of lane w.
std::uint64_t LaneMask(int w, int limit) {
    const int bits = limit - 64 * w;
    if (bits >= 64) return ~std::uint64_t{0};
    return bits <= 0 ? 0 : (std::uint64_t{1} << bits) - 1;
}

// Rule 1 along the lines that cross `line`: a run of r >= 5 has r - 4 windows of five equal
// modules and one first window, so it scores windows + 2 * first windows = r - 2.
std::int32_t RunPoints(const std::uint64_t* line, int size, std::uint64_t valid) {
    std::int32_t windows = 0;
    std::int32_t firsts = 0;
    std::uint64_t e0 = ~(line[0] ^ line[1]) & valid;
    std::uint64_t e1 = ~(line[1] ^ line[2]) & valid;
    std::uint64_t e2 = ~(line[2] ^ line[3]) & valid;
    std::uint64_t previous = 0;
    for (int k = 0; k + 5 <= size; ++k) {
        const std::uint64_t e3 = ~(line[k + 3] ^ line[k + 4]) & valid;
        const std::uint64_t window = e0 & e1 & e2 & e3;
        windows += CountBits(window);
        firsts += CountBits(window & ~previous);
        previous = window;
        e0 = e1;
        e1 = e2;
        e2 = e3;
    }
    return windows + 2 * firsts;
}

// Rule 3 along the lines that cross `line`; line[-PAD] .. line[-1] and line[size] onwards are
// light, as are the bits past the symbol's edge, so every neighbour test is a plain AND.
std::int32_t FinderPoints(const std::uint64_t* line, int size) {
    std::int32_t matches = 0;
    for (int k = 0; k + 7 <= size; ++k) {
        const std::uint64_t pattern = line[k] & ~line[k + 1] & line[k + 2] & line[k + 3] & line[k + 4] &
                                      ~line[k + 5] & line[k + 6] & ~line[k - 1] & ~line[k + 7];
        const std::uint64_t lightBefore = ~(line[k - 4] | line[k - 3] | line[k - 2]);
        const std::uint64_t lightAfter = ~(line[k + 8] | line[k + 9] | line[k + 10]);
        const std::uint64_t found = pattern & (lightBefore | lightAfter);
        if (found != 0) matches += CountBits(found);
    }
    return 40 * matches;
}

// Rule 2 over the rows: a block at (x, y) needs rows y and y + 1 equal at x and at x + 1, and
// row y equal at x and x + 1.
std::int32_t BlockPoints(const PackedLines& lines, int size) {
    const int lanes = LanesInUse(size);
    std::int32_t blocks = 0;
    for (int w = 0; w < lanes; ++w) {
        const std::uint64_t valid = LaneMask(w, size - 1);
        const std::uint64_t* lane = &lines.rows[w][PAD];
        const std::uint64_t* next = w + 1 < lanes ? &lines.rows[w + 1][PAD] : nullptr;
        for (int y = 0; y + 1 < size; ++y) {
            const std::uint64_t a = lane[y];
            const std::uint64_t b = lane[y + 1];
            const std::uint64_t aNext = next != nullptr ? next[y] : 0;
            const std::uint64_t bNext = next != nullptr ? next[y + 1] : 0;
            const std::uint64_t vertical = ~(a ^ b);
            const std::uint64_t verticalRight = (vertical >> 1) | (~(aNext ^ bNext) << 63);
            const std::uint64_t horizontal = ~(a ^ ((a >> 1) | (aNext << 63)));
            blocks += CountBits(vertical & verticalRight & horizontal & valid);
        }
    }
    return 3 * blocks;
}

// Rule 4 from the truncated percentage of light modules.
std::int32_t BalancePoints(const PackedLines& lines, int size) {
    std::int32_t dark = 0;
    for (int w = 0; w < LanesInUse(size); ++w)
        for (int x = 0; x < size; ++x) dark += CountBits(lines.columns[w][PAD + x]);
    const std::int32_t total = size * size;
    const std::int32_t lightPercent = 100 * (total - dark) / total;
    const std::int32_t deviation = lightPercent >= 50 ? lightPercent - 50 : 50 - lightPercent;
    return 10 * (deviation / 5);
}

}  // namespace

// Columns are scored from the packed rows and rows from the packed columns, 64 lines per word.
std::int32_t ScorePenalty() {
    const int size = encoderState.symbolSize;
    PackedLines lines;
    PackMatrix(lines, size);
    const int lanes = LanesInUse(size);
    std::int32_t score = 0;
    for (int w = 0; w < lanes; ++w) score += RunPoints(&lines.rows[w][PAD], size, LaneMask(w, size));
    for (int w = 0; w < lanes; ++w) score += RunPoints(&lines.columns[w][PAD], size, LaneMask(w, size));
    score += BlockPoints(lines, size);
    for (int w = 0; w < lanes; ++w) score += FinderPoints(&lines.rows[w][PAD], size);
    for (int w = 0; w < lanes; ++w) score += FinderPoints(&lines.columns[w][PAD], size);
    return score + BalancePoints(lines, size);
}

}  // namespace zel
