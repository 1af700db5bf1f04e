#pragma once

#include <cstdint>

#include "symbol/masking.h"

namespace zel {

// scores[k] is what ScorePenalty gives after ApplyMask(k) and DrawFormatBits(k). Needs the
// function patterns and the placed codewords in the matrix, and changes nothing there.
void ScoreMaskCandidates(std::int32_t (&scores)[MASK_COUNT]);
// The lowest-numbered mask among those with the lowest score.
std::int32_t ChooseMask();

}  // namespace zel
