// The penalty score on bit-packed lines, 64 lines per word operation;
// tests/reference/penalty.h applies the four rules module by module, and the tests compare
// the two on real symbols and on random matrices.
#include "symbol/penalty.h"

#include <cstring>

#include "word_lanes.h"

namespace zel {

namespace {

// The rules' word loops handle four positions per operation in GCC's and Clang's vector types, so
// that they need no vectoriser: the compilers lower them to the widest registers of the target.
using Words = std::uint64_t __attribute__((vector_size(32)));
using SignedWords = std::int64_t __attribute__((vector_size(32)));
constexpr int STEP = 4;

// Positions p .. p + 3 of a line.
Words At(const std::uint64_t* line, int p) {
    Words v;
    std::memcpy(&v, line + p, sizeof v);
    return v;
}

// All bits set in the lanes whose position p + i lies in first .. end - 1.
Words WithinRange(int p, int first, int end) {
    const SignedWords position = SignedWords{0, 1, 2, 3} + p;
    return reinterpret_cast<Words>((position >= first) & (position < end));
}

// Set bits of the words added, per byte in four lanes; a byte takes at most 31 words of 8 bits.
struct BitTally {
    Words bytes{};
    int words = 0;
    std::int32_t low = 0;   // the bits in the low halves of the words
    std::int32_t high = 0;  // and in the high halves

    void Add(Words v) {
        bytes += ByteCounts(v);
        if (++words == 31) Flush();
    }
    // The four lanes' byte counts as 16-bit sums, at most 4 * 2 * 248, two for each half.
    void Flush() {
        if (words == 0) return;
        const Words pairs = (bytes & 0x00FF00FF00FF00FF) + ((bytes >> 8) & 0x00FF00FF00FF00FF);
        const std::uint64_t sums = pairs[0] + pairs[1] + pairs[2] + pairs[3];
        low += static_cast<std::int32_t>((sums & 0xFFFF) + ((sums >> 16) & 0xFFFF));
        high += static_cast<std::int32_t>(((sums >> 32) & 0xFFFF) + (sums >> 48));
        bytes = Words{};
        words = 0;
    }
    std::int32_t Total() {
        Flush();
        return low + high;
    }
};

// Rule 1 on the lines of one lane. A run of r >= 5 equal modules from k has its windows of five
// equal modules at k .. k + r - 5; marking each position that has a window at most two before it
// marks k .. k + r - 3, the run's r - 2 points. The windows of two runs in one line lie at least
// five apart, so no position is marked for two runs. Windows only start at 0 .. size - 5.
// Marks of the positions k .. k + 3; with EDGES, windows outside 0 .. windowEnd - 1 are left out,
// which only the steps at the ends of the line need.
template <bool EDGES>
Words RunMarks(const std::uint64_t* line, int k, int windowEnd) {
    // Modules j and j + 1 equal, for j from k - 2 to k + 3, in lane i at j + i.
    const Words e0 = ~(At(line, k - 2) ^ At(line, k - 1));
    const Words e1 = ~(At(line, k - 1) ^ At(line, k));
    const Words e2 = ~(At(line, k) ^ At(line, k + 1));
    const Words e3 = ~(At(line, k + 1) ^ At(line, k + 2));
    const Words e4 = ~(At(line, k + 2) ^ At(line, k + 3));
    const Words e5 = ~(At(line, k + 3) ^ At(line, k + 4));
    // Five equal modules from k - 2, k - 1 and k.
    const Words inner = e2 & e3;
    Words before2 = e0 & e1 & inner;
    Words before1 = e1 & inner & e4;
    Words at = inner & e4 & e5;
    if constexpr (EDGES) {
        before2 &= WithinRange(k - 2, 0, windowEnd);
        before1 &= WithinRange(k - 1, 0, windowEnd);
        at &= WithinRange(k, 0, windowEnd);
    }
    return before2 | before1 | at;
}

std::int32_t RunPoints(const std::uint64_t* line, int size, std::uint64_t valid) {
    const int windowEnd = size - 4;
    BitTally marks;
    marks.Add(RunMarks<true>(line, 0, windowEnd) & valid);
    int k = STEP;
    for (; k + 3 < windowEnd; k += STEP) marks.Add(RunMarks<false>(line, k, windowEnd) & valid);
    for (; k < windowEnd + 2; k += STEP) marks.Add(RunMarks<true>(line, k, windowEnd) & valid);
    return marks.Total();
}

// Rule 3 on the lines of one lane; the margins and the bits past the last line are light, so
// every neighbour test is a plain AND. The pattern with its light ends, 0 1011101 0, runs from
// k - 1 to k + 7. Those two ends are already light, so four light modules before it or after it
// need only k - 4 .. k - 2 or k + 8 .. k + 10 light as well. A pattern cannot start past size - 7:
// its last dark module would lie in the light margin.
std::int32_t FinderPoints(const std::uint64_t* line, int size) {
    BitTally matches;
    for (int k = 0; k < size - 6; k += STEP) {
        const Words dark = At(line, k) & At(line, k + 2) & At(line, k + 3) & At(line, k + 4) & At(line, k + 6);
        const Words lightEnds = ~(At(line, k - 1) | At(line, k + 1) | At(line, k + 5) | At(line, k + 7));
        const Words darkBefore = At(line, k - 4) | At(line, k - 3) | At(line, k - 2);
        const Words darkAfter = At(line, k + 8) | At(line, k + 9) | At(line, k + 10);
        matches.Add(dark & lightEnds & ~(darkBefore & darkAfter));
    }
    return 40 * matches.Total();
}

// Rule 4 from the truncated percentage of light modules.
std::int32_t BalancePoints(std::int32_t dark, int size) {
    const std::int32_t total = size * size;
    const std::int32_t lightPercent = 100 * (total - dark) / total;
    const std::int32_t deviation = lightPercent >= 50 ? lightPercent - 50 : 50 - lightPercent;
    return 10 * (deviation / 5);
}

// Rules 2 and 4 on lane w of the row bits of the positions, bit x of position y being module
// (x, y). A block at (x, y) needs rows y and y + 1 equal at x and at x + 1, and row y equal at x
// and x + 1; bit 63 looks at bit 0 of the next lane, if there is one (NEXT). Rows past the
// symbol are light margin. A lane of at most 32 modules counts the blocks and the dark modules
// in one word, the dark ones moved to the high half.
template <bool NEXT>
void TallyBlocksAndDark(const ModuleLines& lines, int w, int size, BitTally& blocks, BitTally& dark, BitTally& paired) {
    const std::uint64_t valid = LaneBitsBelow(w, size - 1);
    const std::uint64_t inSymbol = LaneBitsBelow(w, size);
    const bool halves = size - 64 * w <= 32;
    const std::uint64_t* lane = &lines.words[w][LINE_MARGIN];
    const std::uint64_t* next = &lines.words[NEXT ? w + 1 : w][LINE_MARGIN];
    // A block starts in rows 0 .. size - 2; only the last steps reach past them.
    for (int y = 0; y < size; y += STEP) {
        const Words a = At(lane, y);
        const Words b = At(lane, y + 1);
        const Words vertical = ~(a ^ b);
        Words verticalRight = vertical >> 1;
        Words horizontal = ~(a ^ (a >> 1));
        if constexpr (NEXT) {
            const Words aNext = At(next, y);
            verticalRight |= ~(aNext ^ At(next, y + 1)) << 63;
            horizontal = ~(a ^ ((a >> 1) | (aNext << 63)));
        }
        Words found = vertical & verticalRight & horizontal & valid;
        if (y + STEP >= size) found &= WithinRange(y, 0, size - 1);
        if (halves) {
            paired.Add(found | (a & inSymbol) << 32);
        } else {
            blocks.Add(found);
            dark.Add(a & inSymbol);
        }
    }
}

std::int32_t BlockAndBalancePoints(const ModuleLines& lines, int size) {
    const int lanes = ColumnLanesInUse(size);
    BitTally blocks;
    BitTally dark;
    BitTally paired;  // blocks in the low halves, dark modules in the high halves
    for (int w = 0; w + 1 < lanes; ++w) TallyBlocksAndDark<true>(lines, w, size, blocks, dark, paired);
    TallyBlocksAndDark<false>(lines, lanes - 1, size, blocks, dark, paired);
    paired.Flush();
    return 3 * (blocks.Total() + paired.low) + BalancePoints(dark.Total() + paired.high, size);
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
[[gnu::target("avx2"), gnu::flatten]] std::int32_t ScoreLanesWithWideVectors(const ModuleLines& lines, int size) {
    return ScoreLanes(lines, size);
}
#endif

}  // namespace

bool WideVectorScoringAvailable() {
#if ZEL_WIDE_VECTOR_SCORING
    // Read from the compiler runtime's record of the processor each time, one load and a test:
    // a guarded static would need the C++ runtime for its guard. The record is filled before
    // any constructor of ours runs; read earlier it says no AVX2, and both builds give the same
    // scores.
    return __builtin_cpu_supports("avx2");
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
