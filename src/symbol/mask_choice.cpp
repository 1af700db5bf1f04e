// All eight masks scored from the lines of the symbol's planes, each candidate two word
// operations per 64 modules, taken four words a step where the processor has AVX2;
// tests/reference/mask_choice.h masks, draws the format and scores each mask by the rules one
// after another, and compares the scores.
#include "symbol/mask_choice.h"

#include <cassert>
#include <cstring>
#include <limits>

#include "ecc/version_table.h"
#include "symbol/format_info.h"
#include "symbol/module_lines.h"
#include "symbol/penalty.h"
#include "word_lanes.h"

namespace zel {

namespace {

constexpr int PERIOD_WORDS = MASK_COUNT * MASK_PERIOD;

// What every candidate starts from: the lines of the symbol's two planes (SymbolPlanes), and
// periods[w][12 m + i], lane w of mask m at every position p with p mod 12 = i, joined into
// `joined` or taken from SmallPeriods. Masking inverts colour where the mask is set outside
// function.
struct Candidates {
    ModuleLines colour;
    ModuleLines function;
    std::uint64_t joined[LINE_LANES][PERIOD_WORDS];
    const std::uint64_t* periods[LINE_LANES];
};

// The small symbols, versions 1 to 5, take the mask periods joined as JoinLines joins them
// (line l below `size` is row bit l, line size + j column bit j) from a table computed at
// compile time rather than for every symbol; versions 1 to 3 need one lane, 4 and 5 two.
constexpr int SMALL_VERSIONS = 5;
constexpr int SMALL_LANES = 3 * 1 + 2 * 2;
static_assert(LineLanesInUse(SymbolSize(3)) == 1 && LineLanesInUse(SymbolSize(4)) == 2 &&
              LineLanesInUse(SymbolSize(SMALL_VERSIONS)) == 2);

// The first of version v's lanes in the table.
constexpr int SmallLaneStart(int version) {
    int start = 0;
    for (int v = 1; v < version; ++v) start += LineLanesInUse(SymbolSize(v));
    return start;
}

static_assert(SmallLaneStart(SMALL_VERSIONS + 1) == SMALL_LANES);

struct SmallPeriodTable {
    std::uint64_t words[SMALL_LANES][PERIOD_WORDS];
};

constexpr SmallPeriodTable MakeSmallPeriods() {
    SmallPeriodTable table{};
    for (int v = 1; v <= SMALL_VERSIONS; ++v) {
        const int size = SymbolSize(v);
        for (int line = 0; line < 2 * size; ++line) {
            const int j = line < size ? line : line - size;
            const MaskPeriodTable& along = line < size ? MaskRows : MaskColumns;
            for (int p = 0; p < PERIOD_WORDS; ++p)
                table.words[SmallLaneStart(v) + line / 64][p] |= ((along.words[j / 64][p] >> (j % 64)) & 1)
                                                                 << (line % 64);
        }
    }
    return table;
}

constexpr SmallPeriodTable SmallPeriods = MakeSmallPeriods();

void JoinMaskPeriods(Candidates& candidates, int size, bool wide) {
    const int version = (size - SymbolSize(1)) / 4 + 1;
    if (version <= SMALL_VERSIONS) {
        for (int w = 0; w < LineLanesInUse(size); ++w)
            candidates.periods[w] = SmallPeriods.words[SmallLaneStart(version) + w];
        return;
    }
    for (int w = 0; w < LINE_LANES; ++w) candidates.periods[w] = candidates.joined[w];
    const std::uint64_t* rows[MASK_LANES];
    const std::uint64_t* columns[MASK_LANES];
    std::uint64_t* out[LINE_LANES];
    for (int w = 0; w < MASK_LANES; ++w) {
        rows[w] = MaskRows.words[w];
        columns[w] = MaskColumns.words[w];
    }
    for (int w = 0; w < LINE_LANES; ++w) out[w] = candidates.joined[w];
    JoinLines(out, rows, columns, MASK_COUNT * MASK_PERIOD, size, wide);
}

// Positions p .. p + STEP - 1 of a lane masked, at i .. i + STEP - 1 of the period.
template <class Words>
[[gnu::always_inline]] inline void MaskStep(std::uint64_t* out, const std::uint64_t* colour,
                                            const std::uint64_t* function, const std::uint64_t* period, int p, int i) {
    Words c, f, m;
    std::memcpy(&c, colour + p, sizeof c);
    std::memcpy(&f, function + p, sizeof f);
    std::memcpy(&m, period + i, sizeof m);
    const Words masked = c ^ (m & ~f);
    std::memcpy(out + p, &masked, sizeof masked);
}

// Every lane in use masked, STEP words at a time: whole periods with a fixed count, which
// unrolls, then the rest, a step at a time while it is inside the line, then two and one.
template <class Words>
[[gnu::always_inline]] inline void MaskLanes(ModuleLines& lines, const Candidates& candidates, std::int32_t mask,
                                             int size) {
    constexpr int STEP = sizeof(Words) / sizeof(std::uint64_t);
    static_assert(MASK_PERIOD % STEP == 0);
    for (int w = 0; w < LineLanesInUse(size); ++w) {
        const std::uint64_t* colour = &candidates.colour.words[w][LINE_MARGIN];
        const std::uint64_t* function = &candidates.function.words[w][LINE_MARGIN];
        const std::uint64_t* period = candidates.periods[w] + MASK_PERIOD * mask;
        std::uint64_t* out = &lines.words[w][LINE_MARGIN];
        int start = 0;
        for (; start + MASK_PERIOD <= size; start += MASK_PERIOD)
            for (int i = 0; i < MASK_PERIOD; i += STEP) MaskStep<Words>(out, colour, function, period, start + i, i);
        int i = 0;
        for (; start + i + STEP <= size; i += STEP) MaskStep<Words>(out, colour, function, period, start + i, i);
        for (; start + i + 2 <= size; i += 2) MaskStep<WordPair>(out, colour, function, period, start + i, i);
        if (start + i < size) out[start + i] = colour[start + i] ^ (period[i] & ~function[start + i]);
    }
}

void MaskLanesPortably(ModuleLines& lines, const Candidates& candidates, std::int32_t mask, int size) {
    MaskLanes<WordPair>(lines, candidates, mask, size);
}

#if ZEL_WIDE_VECTOR_SCORING
[[gnu::target("avx2"), gnu::flatten]] void MaskLanesWithWideVectors(ModuleLines& lines, const Candidates& candidates,
                                                                    std::int32_t mask, int size) {
    MaskLanes<FourWords>(lines, candidates, mask, size);
}
#endif

// The dark modules after ApplyMask(mask) and DrawFormatBits(level, mask), margins included,
// masked four words a step with `wide`. The margins of `lines` are already 0 and stay so.
void MaskLines(ModuleLines& lines, const Candidates& candidates, std::int32_t level, std::int32_t mask, int size,
               bool wide) {
#if ZEL_WIDE_VECTOR_SCORING
    if (wide) MaskLanesWithWideVectors(lines, candidates, mask, size);
    else MaskLanesPortably(lines, candidates, mask, size);
#else
    static_cast<void>(wide);
    MaskLanesPortably(lines, candidates, mask, size);
#endif
    DrawFormatLines(lines, size, level, mask);
}

// The lines of both planes of any mix of cells: each plane's rows are its transposed columns.
void JoinPlanes(Candidates& candidates, const SymbolPlanes& planes, int size) {
    BitSquare rows;
    TransposeSquare(rows, planes.colour, size);
    JoinPlane(candidates.colour, rows, planes.colour, size);
    TransposeSquare(rows, planes.function, size);
    JoinPlane(candidates.function, rows, planes.function, size);
}

// Each mask costs two word operations per 64 modules before its score. Where only the winner
// matters (`exact` false), a mask's scoring stops once it reaches the lowest score so far: it
// could not replace that mask, which needs a strictly lower score, and its score is then only
// known to be at least that one.
void ScoreCandidates(ScoringCode code, Candidates& candidates, int size, std::int32_t level,
                     std::int32_t (&scores)[MASK_COUNT], bool exact) {
    assert(level >= 0 && level < LEVEL_COUNT && size <= MATRIX_SIZE);
    const bool wide = code == ScoringCode::WIDE_VECTORS && WideVectorScoringAvailable();
    JoinMaskPeriods(candidates, size, wide);
    ModuleLines lines;
    ClearMargins(lines, size);
    std::int32_t best = std::numeric_limits<std::int32_t>::max();
    for (int k = 0; k < MASK_COUNT; ++k) {
        MaskLines(lines, candidates, level, k, size, wide);
        scores[k] = ScoreModuleLinesWith(code, lines, size, best);
        if (!exact && scores[k] < best) best = scores[k];
    }
}

// The first lowest score wins: a later mask must score strictly less to replace it.
std::int32_t FirstLowest(const std::int32_t (&scores)[MASK_COUNT]) {
    std::int32_t best = 0;
    for (std::int32_t k = 1; k < MASK_COUNT; ++k)
        if (scores[k] < scores[best]) best = k;
    return best;
}

// The planes of a symbol drawn by DrawFunctionPlanes; with `exact` false, only the first lowest
// score is exact and every other score is at least it.
void ScorePlaneCandidates(ScoringCode code, const SymbolPlanes& planes, int size, std::int32_t level,
                          std::int32_t (&scores)[MASK_COUNT], bool exact) {
    Candidates candidates;
    JoinSymmetricPlanes(candidates.colour, candidates.function, planes, size, code == ScoringCode::WIDE_VECTORS);
    ScoreCandidates(code, candidates, size, level, scores, exact);
}

}  // namespace

void ScoreMaskCandidates(const SymbolPlanes& planes, int size, std::int32_t level, std::int32_t (&scores)[MASK_COUNT]) {
    ScorePlaneCandidates(ScoringCode::WIDE_VECTORS, planes, size, level, scores, true);
}

void ScoreMaskCandidatesWith(ScoringCode code, const SymbolPlanes& planes, int size, std::int32_t level,
                             std::int32_t (&scores)[MASK_COUNT]) {
    ScorePlaneCandidates(code, planes, size, level, scores, true);
}

// Any mix of function and data cells, whose format cells may hold a format word already; the
// candidates start from light ones.
void ScoreMaskCandidates(const ModuleMatrix& matrix, int size, std::int32_t level, std::int32_t (&scores)[MASK_COUNT]) {
    SymbolPlanes planes;
    PackSymbolPlanes(matrix, size, planes);
    DrawFormatColumns(planes.colour, size, 0);
    Candidates candidates;
    JoinPlanes(candidates, planes, size);
    ScoreCandidates(ScoringCode::WIDE_VECTORS, candidates, size, level, scores, true);
}

std::int32_t ChooseMask(const SymbolPlanes& planes, int size, std::int32_t level) {
    std::int32_t scores[MASK_COUNT];
    ScorePlaneCandidates(ScoringCode::WIDE_VECTORS, planes, size, level, scores, false);
    return FirstLowest(scores);
}

std::int32_t ChooseMask(const ModuleMatrix& matrix, int size, std::int32_t level) {
    std::int32_t scores[MASK_COUNT];
    ScoreMaskCandidates(matrix, size, level, scores);
    return FirstLowest(scores);
}

}  // namespace zel
