// The penalty score on bit-packed lines, 64 lines per word operation;
// tests/symbol/penalty_reference.h applies the four rules module by module, and the tests compare
// the two on real symbols and on random matrices.
#include "symbol/penalty.h"

#include "word_lanes.h"

namespace zel {

namespace {

// The set bits of n words in their low halves, in the low half of the result, and those in
// their high halves in the high half. Per-byte counts of up to 31 words add up without
// carrying from one byte into the next (31 * 8 < 256); the inner loop has only shifts, masks
// and adds, which the compiler spreads over vector registers.
std::uint64_t CountHalvesOf(const std::uint64_t* d, int n) {
    constexpr int GROUP = 31;
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    for (int i = 0; i < n; i += GROUP) {
        const int end = n - i < GROUP ? n : i + GROUP;
        std::uint64_t bytes = 0;
        for (int j = i; j < end; ++j) bytes += ByteCounts(d[j]);
        low += static_cast<std::uint64_t>(SumOfBytes(bytes & 0xFFFFFFFF));
        high += static_cast<std::uint64_t>(SumOfBytes(bytes >> 32));
    }
    return low | (high << 32);
}

// The set bits of n words.
std::int32_t CountBitsOf(const std::uint64_t* d, int n) {
    const std::uint64_t halves = CountHalvesOf(d, n);
    return static_cast<std::int32_t>((halves & 0xFFFFFFFF) + (halves >> 32));
}

// Rule 1 on the lines of one lane. A run of r >= 5 equal modules from k has its windows of five
// equal modules at k .. k + r - 5; marking each position that has a window at most two before it
// marks k .. k + r - 3, the run's r - 2 points. The windows of two runs in one line lie at least
// five apart, so no position is marked for two runs.
std::int32_t RunPoints(const std::uint64_t* line, int size, std::uint64_t valid) {
    std::uint64_t changes[MATRIX_SIZE];      // module k differs from module k + 1
    std::uint64_t windows[MATRIX_SIZE + 2];  // [k + 2]: modules k .. k + 4 equal, from k = -2
    std::uint64_t marks[MATRIX_SIZE];
    const int count = size - 4;
    for (int k = 0; k + 1 < size; ++k) changes[k] = line[k] ^ line[k + 1];
    windows[0] = windows[1] = windows[count + 2] = windows[count + 3] = 0;
    for (int k = 0; k < count; ++k)
        windows[k + 2] = ~(changes[k] | changes[k + 1] | changes[k + 2] | changes[k + 3]) & valid;
    for (int k = 0; k < count + 2; ++k) marks[k] = windows[k] | windows[k + 1] | windows[k + 2];
    return CountBitsOf(marks, count + 2);
}

// Rule 3 on the lines of one lane; the margins and the bits past the last line are light, so
// every neighbour test is a plain AND. The pattern with its light ends, 0 1011101 0, runs from
// k - 1 to k + 7. Those two ends are already light, so four light modules before it or after it
// need only k - 4 .. k - 2 or k + 8 .. k + 10 light as well.
std::int32_t FinderPoints(const std::uint64_t* line, int size) {
    std::uint64_t allLight3[LINE_SLOTS];  // [LINE_MARGIN + k]: modules k .. k + 2 light, from k = -4
    for (int k = -LINE_MARGIN; k <= size + 1; ++k) allLight3[LINE_MARGIN + k] = ~(line[k] | line[k + 1] | line[k + 2]);
    const std::uint64_t* light3 = &allLight3[LINE_MARGIN];
    // Branch-free, so that the compiler can handle several positions per instruction; matches
    // are rare, so the count below skips empty words.
    std::uint64_t found[MATRIX_SIZE];
    const int count = size - 6;
    for (int k = 0; k < count; ++k) {
        const std::uint64_t dark = line[k] & line[k + 2] & line[k + 3] & line[k + 4] & line[k + 6];
        const std::uint64_t pattern = dark & ~(line[k - 1] | line[k + 1] | line[k + 5] | line[k + 7]);
        found[k] = pattern & (light3[k - 4] | light3[k + 8]);
    }
    std::int32_t matches = 0;
    for (int k = 0; k < count; ++k)
        if (found[k] != 0) matches += CountBits(found[k]);
    return 40 * matches;
}

// Rule 4 from the truncated percentage of light modules.
std::int32_t BalancePoints(std::int32_t dark, int size) {
    const std::int32_t total = size * size;
    const std::int32_t lightPercent = 100 * (total - dark) / total;
    const std::int32_t deviation = lightPercent >= 50 ? lightPercent - 50 : 50 - lightPercent;
    return 10 * (deviation / 5);
}

// Rules 2 and 4 from the row bits of the positions, bit x of position y being module (x, y). A
// block at (x, y) needs rows y and y + 1 equal at x and at x + 1, and row y equal at x and
// x + 1; bit 63 looks at bit 0 of the next lane.
std::int32_t BlockAndBalancePoints(const ModuleLines& lines, int size) {
    const int lanes = ColumnLanesInUse(size);
    std::int32_t blocks = 0;
    std::int32_t dark = 0;
    std::uint64_t found[MATRIX_SIZE];
    std::uint64_t row[MATRIX_SIZE];
    for (int w = 0; w < lanes; ++w) {
        const std::uint64_t valid = LaneBitsBelow(w, size - 1);
        const std::uint64_t inSymbol = LaneBitsBelow(w, size);
        const std::uint64_t* lane = &lines.words[w][LINE_MARGIN];
        const std::uint64_t* next = &lines.words[w + 1 < lanes ? w + 1 : w][LINE_MARGIN];
        const std::uint64_t nextInUse = w + 1 < lanes ? ~std::uint64_t{0} : 0;
        for (int y = 0; y + 1 < size; ++y) {
            const std::uint64_t a = lane[y];
            const std::uint64_t b = lane[y + 1];
            const std::uint64_t aNext = next[y] & nextInUse;
            const std::uint64_t bNext = next[y + 1] & nextInUse;
            const std::uint64_t vertical = ~(a ^ b);
            const std::uint64_t verticalRight = (vertical >> 1) | (~(aNext ^ bNext) << 63);
            const std::uint64_t horizontal = ~(a ^ ((a >> 1) | (aNext << 63)));
            found[y] = vertical & verticalRight & horizontal & valid;
            row[y] = a & inSymbol;
        }
        row[size - 1] = lane[size - 1] & inSymbol;
        found[size - 1] = 0;
        if (size - 64 * w <= 32) {
            // Both fit in half a word: one count, the halves kept apart.
            for (int y = 0; y < size; ++y) found[y] |= row[y] << 32;
            const std::uint64_t halves = CountHalvesOf(found, size);
            blocks += static_cast<std::int32_t>(halves & 0xFFFFFFFF);
            dark += static_cast<std::int32_t>(halves >> 32);
        } else {
            blocks += CountBitsOf(found, size - 1);
            dark += CountBitsOf(row, size);
        }
    }
    return 3 * blocks + BalancePoints(dark, size);
}

// Rules 1 and 3 take every line, column or row, 64 at a time.
std::int32_t ScoreLanes(const ModuleLines& lines, int size) {
    std::int32_t score = BlockAndBalancePoints(lines, size);
    for (int w = 0; w < LineLanesInUse(size); ++w) {
        const std::uint64_t* line = &lines.words[w][LINE_MARGIN];
        score += RunPoints(line, size, LaneBitsBelow(w, 2 * size)) + FinderPoints(line, size);
    }
    return score;
}

#if ZEL_WIDE_VECTOR_SCORING
// The same code with every helper inlined and compiled for AVX2, whose registers hold four
// words where the baseline's hold two.
[[gnu::target("avx2,popcnt"), gnu::flatten]] std::int32_t ScoreLanesWithWideVectors(const ModuleLines& lines,
                                                                                    int size) {
    return ScoreLanes(lines, size);
}
#endif

}  // namespace

bool WideVectorScoringAvailable() {
#if ZEL_WIDE_VECTOR_SCORING
    static const bool available = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
    return available;
#else
    return false;
#endif
}

std::int32_t ScoreModuleLinesWith(ScoringCode code, const ModuleLines& lines, int size) {
#if ZEL_WIDE_VECTOR_SCORING
    if (code == ScoringCode::WIDE_VECTORS && WideVectorScoringAvailable())
        return ScoreLanesWithWideVectors(lines, size);
#endif
    static_cast<void>(code);
    return ScoreLanes(lines, size);
}

std::int32_t ScoreModuleLines(const ModuleLines& lines, int size) {
    return ScoreModuleLinesWith(ScoringCode::WIDE_VECTORS, lines, size);
}

std::int32_t ScorePenalty(const ModuleMatrix& matrix, int size) {
    ModuleLines lines;
    PackModuleLines(matrix, size, CELL_FUNCTION_DARK | CELL_MASKED_DARK, lines);
    return ScoreModuleLines(lines, size);
}

}  // namespace zel
