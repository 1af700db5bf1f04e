// All eight masks scored from the lines of the symbol's planes: in one pass, a vector of the eight
// candidates' words per position, where the processor has AVX-512; otherwise each candidate two
// word operations per 64 modules, taken four words a step where the processor has AVX2. Either
// way the small versions take what each mask changes from a compile-time table, one word
// operation per 64 modules; tests/reference/mask_choice.h masks,
// draws the format and scores each mask by the rules one after another, and compares the scores.
#include "symbol/mask_choice.h"

#include <cassert>
#include <cstring>
#include <limits>

#include "symbol/format_info.h"
#include "symbol/function_patterns.h"
#include "symbol/module_lines.h"
#include "symbol/penalty.h"
#include "version_table.h"
#include "word_lanes.h"

namespace zel {

namespace {

constexpr int PERIOD_WORDS = MASK_COUNT * MASK_PERIOD;

// What every candidate starts from: the lines of the symbol's two planes (SymbolPlanes), and
// periods[w][12 m + i], lane w of mask m at every position p with p mod 12 = i, joined by
// JoinMaskPeriods. Masking inverts colour where the mask is set outside function.
struct Candidates {
    ModuleLines colour;
    ModuleLines function;
    std::uint64_t periods[LINE_LANES][PERIOD_WORDS];
};

// The modules that each mask changes in a drawn symbol of versions 1 to SMALL_VERSIONS, in the
// lanes in use of its lines, computed at compile time: the mask's outside the function cells,
// and the format cells of the mask's own part of the format word. That word is the word of mask
// 0 at the level XOR one of the mask's alone, as the code is linear, so a candidate is the colour
// lines with the level's word drawn once, XOR the mask's lines.
constexpr int SMALL_VERSIONS = 6;

constexpr std::int32_t MaskFormatBits(std::int32_t mask) { return FormatWords[0][mask] ^ FormatWords[0][0]; }

constexpr bool FormatWordsSplitByMask() {
    for (int level = 0; level < LEVEL_COUNT; ++level)
        for (int mask = 0; mask < MASK_COUNT; ++mask)
            if ((FormatWords[level][mask] ^ FormatWords[level][0]) != MaskFormatBits(mask)) return false;
    return true;
}

static_assert(FormatWordsSplitByMask());

// lines[k]: the lanes in use of the lines of what mask k changes in a symbol of SIZE modules.
template <int SIZE>
struct SmallMaskLines {
    std::uint64_t lines[MASK_COUNT][LineLanesInUse(SIZE)][SIZE];
};

// One table per size, so that each is computed in a constant evaluation of its own.
template <int SIZE>
constexpr SmallMaskLines<SIZE> MakeSmallMasks() {
    SymbolPlanes planes{};
    DrawFunctionPatterns(planes, VersionOfSize(SIZE));
    SmallMaskLines<SIZE> table{};
    const auto set = [&table](int k, ModuleCell cell, bool on) {
        LineBit bits[2];
        FindModuleBits(bits, SIZE, cell.x, cell.y);
        for (const LineBit& b : bits) {
            std::uint64_t& word = table.lines[k][b.lane][b.slot - LINE_MARGIN];
            word = on ? word | b.bit : word & ~b.bit;
        }
    };
    for (int k = 0; k < MASK_COUNT; ++k) {
        for (int x = 0; x < SIZE; ++x)
            for (int y = 0; y < SIZE; ++y) {
                const bool function = ((planes.function.words[y / 64][x] >> (y % 64)) & 1) != 0;
                set(k, {x, y}, !function && MaskCondition(k, y, x));
            }
        for (int i = 0; i < FORMAT_BITS; ++i) {
            const bool dark = ((MaskFormatBits(k) >> i) & 1) != 0;
            set(k, FormatFirstCopy[i], dark);
            set(k, FormatSecondCopy(i, SIZE), dark);
        }
    }
    return table;
}

template <int SIZE>
constexpr SmallMaskLines<SIZE> SmallMasks = MakeSmallMasks<SIZE>();

// The lines' code that goes with a scoring code.
LineCode LineCodeFor(ScoringCode code) {
    switch (code) {
        case ScoringCode::LANE_POPCOUNTS:
        case ScoringCode::TERNARY_VECTORS:
            return LineCode::AFFINE_VECTORS;
        case ScoringCode::WIDE_VECTORS:
            return LineCode::WIDE_VECTORS;
        case ScoringCode::PORTABLE:
            break;
    }
    return LineCode::PORTABLE;
}

void JoinMaskPeriods(Candidates& candidates, int size, LineCode code) {
    const std::uint64_t* rows[MASK_LANES];
    const std::uint64_t* columns[MASK_LANES];
    std::uint64_t* out[LINE_LANES];
    for (int w = 0; w < MASK_LANES; ++w) {
        rows[w] = MaskRows.words[w];
        columns[w] = MaskColumns.words[w];
    }
    for (int w = 0; w < LINE_LANES; ++w) out[w] = candidates.periods[w];
    JoinLines(out, rows, columns, MASK_COUNT * MASK_PERIOD, size, code);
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

// The dark modules with mask `mask` applied and the format word of `level` and `mask` drawn,
// margins included, masked four words a step with `wide`. The margins of `lines` are already 0 and stay so.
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

// Each mask costs two word operations per 64 modules before score(k, lines) takes the lines of
// mask k's candidate. Where only the winner
// matters (`exact` false), a mask's scoring stops once it reaches the lowest score so far: it
// could not replace that mask, which needs a strictly lower score, and its score is then only
// known to be at least that one.
template <class Score>
void ForEachCandidate(ScoringCode code, Candidates& candidates, int size, std::int32_t level, Score score) {
    assert(level >= 0 && level < LEVEL_COUNT && size <= MATRIX_SIZE);
    const bool wide = code != ScoringCode::PORTABLE && WideVectorScoringAvailable();
    JoinMaskPeriods(candidates, size, LineCodeFor(code));
    ModuleLines lines;
    ClearMargins(lines, size);
    for (int k = 0; k < MASK_COUNT; ++k) {
        MaskLines(lines, candidates, level, k, size, wide);
        score(k, static_cast<const ModuleLines&>(lines));
    }
}

#if ZEL_WIDE_VECTOR_SCORING
// The format cells in which the candidates' format words differ from mask 0's, by FindModuleBits.
int ListCandidateFormatBits(CandidateFormatBit (&format)[CANDIDATE_FORMAT_BITS], int size) {
    int count = 0;
    for (int i = 0; i < FORMAT_BITS; ++i) {
        std::uint32_t candidates = 0;
        for (int k = 0; k < MASK_COUNT; ++k)
            candidates |= static_cast<std::uint32_t>((MaskFormatBits(k) >> i) & 1) << k;
        if (candidates == 0) continue;
        for (const ModuleCell cell : {FormatFirstCopy[i], FormatSecondCopy(i, size)}) {
            LineBit bits[2];
            FindModuleBits(bits, size, cell.x, cell.y);
            for (const LineBit& b : bits) format[count++] = {b.lane, b.slot, b.bit, candidates};
        }
    }
    return count;
}

// All eight in one pass where the processor has the code asked for: the colour lines with mask
// 0's format word drawn, the periods regathered so that one vector load takes every mask's word.
bool ScoreCandidatesInOnePass(ScoringCode code, Candidates& candidates, int size, std::int32_t level,
                              std::int32_t (&scores)[MASK_COUNT]) {
    if (code < ScoringCode::TERNARY_VECTORS || !TernaryVectorScoringAvailable()) return false;
    JoinMaskPeriods(candidates, size, LineCodeFor(code));
    std::uint64_t periods[LINE_LANES][MASK_PERIOD][MASK_COUNT];
    for (int w = 0; w < LineLanesInUse(size); ++w)
        for (int k = 0; k < MASK_COUNT; ++k)
            for (int i = 0; i < MASK_PERIOD; ++i) periods[w][i][k] = candidates.periods[w][MASK_PERIOD * k + i];
    DrawFormatLines(candidates.colour, size, level, 0);
    MaskCandidateLines lines{&candidates.colour, &candidates.function, periods, {}, 0, nullptr};
    lines.formatCount = ListCandidateFormatBits(lines.format, size);
    return ScoreMaskCandidateLines(code, lines, size, scores);
}
#endif

void ScoreCandidates(ScoringCode code, Candidates& candidates, int size, std::int32_t level,
                     std::int32_t (&scores)[MASK_COUNT], bool exact) {
#if ZEL_WIDE_VECTOR_SCORING
    if (ScoreCandidatesInOnePass(code, candidates, size, level, scores)) return;
#endif
    std::int32_t best = std::numeric_limits<std::int32_t>::max();
    ForEachCandidate(code, candidates, size, level, [&](int k, const ModuleLines& lines) {
        scores[k] = ScoreModuleLinesWith(code, lines, size, best);
        if (!exact && scores[k] < best) best = scores[k];
    });
}

// The first lowest score wins: a later mask must score strictly less to replace it.
std::int32_t FirstLowest(const std::int32_t (&scores)[MASK_COUNT]) {
    std::int32_t best = 0;
    for (std::int32_t k = 1; k < MASK_COUNT; ++k)
        if (scores[k] < scores[best]) best = k;
    return best;
}

#if ZEL_WIDE_VECTOR_SCORING
// SmallMasks position by position, lane after lane: rows[SIZE * w + p][k] is what mask k changes
// at position p of lane w, so that one vector of eight words masks all eight candidates. Only the
// one-pass scoring reads it, so builds without it (WebAssembly, other processors) carry no copy.
template <int SIZE>
struct SmallMaskRows {
    std::uint64_t rows[LineLanesInUse(SIZE) * SIZE][MASK_COUNT];  // lane w from row SIZE * w
};

template <int SIZE>
constexpr SmallMaskRows<SIZE> SmallMaskRowsOf = [] {
    SmallMaskRows<SIZE> table{};
    for (int w = 0; w < LineLanesInUse(SIZE); ++w)
        for (int p = 0; p < SIZE; ++p)
            for (int k = 0; k < MASK_COUNT; ++k) table.rows[SIZE * w + p][k] = SmallMasks<SIZE>.lines[k][w][p];
    return table;
}();
#endif

// ScoreCandidates for a drawn symbol of versions 1 to SMALL_VERSIONS, by SmallMasks: each
// candidate one word operation per 64 modules before its score, and no format cells drawn. The
// size a constant, so that the masking unrolls.
template <int SIZE>
void ScoreSmallCandidates(ScoringCode code, Candidates& candidates, std::int32_t level,
                          std::int32_t (&scores)[MASK_COUNT], bool exact) {
    assert(level >= 0 && level < LEVEL_COUNT);
    constexpr int VERSION = VersionOfSize(SIZE);
    constexpr int LANES = LineLanesInUse(SIZE);
    static_assert(SymbolSize(VERSION) == SIZE && VERSION <= SMALL_VERSIONS);
    DrawFormatLines(candidates.colour, SIZE, level, 0);
#if ZEL_WIDE_VECTOR_SCORING
    if (code >= ScoringCode::TERNARY_VECTORS) {
        const MaskCandidateLines lines{&candidates.colour, nullptr, nullptr, {}, 0, SmallMaskRowsOf<SIZE>.rows};
        if (ScoreMaskCandidateLines(code, lines, SIZE, scores)) return;
    }
#endif
    ModuleLines lines;
    ClearMargins(lines, SIZE);
    std::int32_t best = std::numeric_limits<std::int32_t>::max();
    for (int k = 0; k < MASK_COUNT; ++k) {
        for (int w = 0; w < LANES; ++w) {
            const std::uint64_t* colour = &candidates.colour.words[w][LINE_MARGIN];
            const std::uint64_t* mask = SmallMasks<SIZE>.lines[k][w];
            std::uint64_t* out = &lines.words[w][LINE_MARGIN];
            int p = 0;
            for (; p + 2 <= SIZE; p += 2) {
                WordPair c, m;
                std::memcpy(&c, colour + p, sizeof c);
                std::memcpy(&m, mask + p, sizeof m);
                const WordPair masked = c ^ m;
                std::memcpy(out + p, &masked, sizeof masked);
            }
            if (p < SIZE) out[p] = colour[p] ^ mask[p];
        }
        scores[k] = ScoreModuleLinesWith(code, lines, SIZE, best);
        if (!exact && scores[k] < best) best = scores[k];
    }
}

// The planes of a symbol drawn by DrawFunctionPlanes; with `exact` false, only the first lowest
// score is exact and every other score is at least it.
void ScorePlaneCandidates(ScoringCode code, const SymbolPlanes& planes, int size, std::int32_t level,
                          std::int32_t (&scores)[MASK_COUNT], bool exact) {
    Candidates candidates;
    WithSizeConstant<SMALL_VERSIONS>(size, [&](auto constant) {
        if constexpr (decltype(constant)::value == 0) {
            JoinSymmetricPlanes(candidates.colour, candidates.function, planes, size, LineCodeFor(code));
            ScoreCandidates(code, candidates, size, level, scores, exact);
        } else {
            JoinColourLines(candidates.colour, planes.colour, size, LineCodeFor(code));
            ScoreSmallCandidates<decltype(constant)::value>(code, candidates, level, scores, exact);
        }
    });
}

}  // namespace

void ScoreMaskCandidates(const SymbolPlanes& planes, int size, std::int32_t level, std::int32_t (&scores)[MASK_COUNT]) {
    ScorePlaneCandidates(ScoringCode::LANE_POPCOUNTS, planes, size, level, scores, true);
}

void ScoreMaskCandidatesWith(ScoringCode code, const SymbolPlanes& planes, int size, std::int32_t level,
                             std::int32_t (&scores)[MASK_COUNT]) {
    ScorePlaneCandidates(code, planes, size, level, scores, true);
}

// Every size through the lanes' masking, which the small versions' tables only shortcut.
void ScoreMaskCandidatesByRule(const SymbolPlanes& planes, int size, std::int32_t level,
                               PenaltyRules (&rules)[MASK_COUNT]) {
    Candidates candidates;
    JoinSymmetricPlanes(candidates.colour, candidates.function, planes, size, LineCode::PORTABLE);
    ForEachCandidate(ScoringCode::PORTABLE, candidates, size, level,
                     [&](int k, const ModuleLines& lines) { rules[k] = ScoreModuleLinesByRule(lines, size); });
}

std::int32_t ChooseMask(const SymbolPlanes& planes, int size, std::int32_t level) {
    std::int32_t scores[MASK_COUNT];
    ScorePlaneCandidates(ScoringCode::LANE_POPCOUNTS, planes, size, level, scores, false);
    return FirstLowest(scores);
}

}  // namespace zel
