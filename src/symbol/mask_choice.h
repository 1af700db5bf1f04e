#pragma once

#include <cstdint>

#include "symbol/masking.h"
#include "symbol/module_matrix.h"
#include "symbol/penalty.h"

namespace zel {

// scores[k] is the penalty score of the symbol with mask k applied and the format word of `level`
// and k drawn, for the planes of a symbol of `size` modules with its function patterns and placed
// codewords.
void ScoreMaskCandidates(const SymbolPlanes& planes, int size, std::int32_t level, std::int32_t (&scores)[MASK_COUNT]);
// The same with the chosen build of the masking and the scoring, as ScoreModuleLinesWith takes it:
// WIDE_VECTORS and TERNARY_VECTORS mask four words a step where the processor has AVX2. The
// library always asks for LANE_POPCOUNTS, which falls back to TERNARY_VECTORS, WIDE_VECTORS and then to the
// portable build on processors without them; the tests and the mask choice fuzzer ask for each
// code to run every build on this processor.
void ScoreMaskCandidatesWith(ScoringCode code, const SymbolPlanes& planes, int size, std::int32_t level,
                             std::int32_t (&scores)[MASK_COUNT]);
// The four rules' points of each candidate of the planes, which add up to its score.
void ScoreMaskCandidatesByRule(const SymbolPlanes& planes, int size, std::int32_t level,
                               PenaltyRules (&rules)[MASK_COUNT]);
// The lowest-numbered mask among those with the lowest score.
std::int32_t ChooseMask(const SymbolPlanes& planes, int size, std::int32_t level);

}  // namespace zel
