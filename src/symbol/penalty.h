#pragma once

#include <cstdint>
#include <limits>
#include <type_traits>

#include "symbol/format_info.h"
#include "symbol/masking.h"
#include "symbol/module_lines.h"

namespace zel {

// The points of each of the four penalty rules, in their order: runs of five or more modules of
// one colour in a row or column, 2 x 2 blocks of one colour, finder-like 1011101 patterns with
// four light modules on one side, and the balance of dark and light. The score is their sum.
struct PenaltyRules {
    std::int32_t runs, blocks, finders, balance;

    constexpr std::int32_t Total() const { return runs + blocks + finders + balance; }
};

// The symbol's points rule by rule, for a symbol given as its dark modules in line form, `size`
// being a symbol's, 4 v + 17; the margins and the bits past the last line must be 0. They add up
// to the score of ScoreModuleLinesWith.
PenaltyRules ScoreModuleLinesByRule(const ModuleLines& lines, int size);

// On x86 the scoring is also built for AVX2, and that code once more with AVX-512 VL, whose
// ternary logic joins three operands in one instruction and whose 32 registers hold more of a
// step's words; each is used where the processor has it, and all give the same scores.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define ZEL_WIDE_VECTOR_SCORING 1
#else
#define ZEL_WIDE_VECTOR_SCORING 0
#endif

// LANE_POPCOUNTS is TERNARY_VECTORS with AVX-512 VPOPCNTDQ's per-lane counts in the one-pass
// mask choice, the only place where counts are many enough to pay; one candidate's scoring takes
// it as TERNARY_VECTORS.
enum class ScoringCode { PORTABLE, WIDE_VECTORS, TERNARY_VECTORS, LANE_POPCOUNTS };

bool WideVectorScoringAvailable();
bool TernaryVectorScoringAvailable();
bool LanePopcountScoringAvailable();
// The penalty score of the symbol in line form, as ScoreModuleLinesByRule takes it; lower is
// better. A score below `limit` is exact; one that reaches it may stop there and return any value
// of at least `limit`. TERNARY_VECTORS (or LANE_POPCOUNTS, what the mask choice asks for) falls back to WIDE_VECTORS
// and that to PORTABLE where they are not available.
std::int32_t ScoreModuleLinesWith(ScoringCode code, const ModuleLines& lines, int size,
                                  std::int32_t limit = std::numeric_limits<std::int32_t>::max());

// The eight mask candidates of a symbol of any size, from what they share: the colour lines with
// the format word of mask 0 at the level drawn, the function lines, and periods[w][i][k], lane w
// of what mask k inverts at the positions p with p mod MASK_PERIOD = i. Candidate k is the colour
// XOR (its period outside the function lines), then XOR `bit` of words[lane][slot] of each format
// cell whose bit `candidates` has bit k set, which is where mask k's format word differs from
// mask 0's.
struct CandidateFormatBit {
    int lane, slot;
    std::uint64_t bit;
    std::uint32_t candidates;
};
inline constexpr int CANDIDATE_FORMAT_BITS = 2 * 2 * FORMAT_BITS;  // two copies, two lines each
// Or, where `flips` is given, candidate k is the colour XOR flips[size * w + p][k] at position p
// of lane w, and the function lines, periods and format cells are not read: the small versions'
// tables of what each mask changes.
struct MaskCandidateLines {
    const ModuleLines* colour;
    const ModuleLines* function;
    const std::uint64_t (*periods)[MASK_PERIOD][MASK_COUNT];
    CandidateFormatBit format[CANDIDATE_FORMAT_BITS];
    int formatCount;
    const std::uint64_t (*flips)[MASK_COUNT];
};
// All eight candidates scored in one pass over the lines, each lane's words masked, changed and
// counted for every candidate at once, one candidate per 64-bit lane of AVX-512 vectors, with
// TERNARY_VECTORS, or LANE_POPCOUNTS, which falls back to it. Returns false, the scores not written, for the other
// codes or where the processor lacks AVX-512: four candidates per AVX2 vector in two passes were slower than
// WIDE_VECTORS one candidate after another, which stops each candidate at the lowest score so far.
bool ScoreMaskCandidateLines(ScoringCode code, const MaskCandidateLines& candidates, int size,
                             std::int32_t (&scores)[MASK_COUNT]);

// Versions 1 to 5 have a build of the scoring each, with their size a constant.
inline constexpr int SIZE_SCORED_VERSIONS = 5;

// Calls score(SIZE) with the symbol's size as a constant for versions 1 to LAST_VERSION, at
// most 6, and with 0 otherwise.
template <int LAST_VERSION, class Score>
inline auto WithSizeConstant(int size, Score score) {
    static_assert(LAST_VERSION <= 6);
    const auto with = [&score](auto constant) {
        if constexpr (decltype(constant)::value > SymbolSize(LAST_VERSION))
            return score(std::integral_constant<int, 0>{});
        else return score(constant);
    };
    switch (size) {
        case 21:
            return with(std::integral_constant<int, 21>{});
        case 25:
            return with(std::integral_constant<int, 25>{});
        case 29:
            return with(std::integral_constant<int, 29>{});
        case 33:
            return with(std::integral_constant<int, 33>{});
        case 37:
            return with(std::integral_constant<int, 37>{});
        case 41:
            return with(std::integral_constant<int, 41>{});
        default:
            return score(std::integral_constant<int, 0>{});
    }
}

}  // namespace zel
