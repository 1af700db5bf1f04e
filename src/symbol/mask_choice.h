#pragma once

#include <cstdint>

#include "symbol/masking.h"
#include "symbol/module_matrix.h"

namespace zel {

// scores[k] is what ScorePenalty gives after ApplyMask(k) and DrawFormatBits of `level` and k.
// Needs the function patterns and the placed codewords of a symbol of `size` modules in the
// matrix, and changes nothing there.
void ScoreMaskCandidates(const ModuleMatrix& matrix, int size, std::int32_t level, std::int32_t (&scores)[MASK_COUNT]);
// The lowest-numbered mask among those with the lowest score.
std::int32_t ChooseMask(const ModuleMatrix& matrix, int size, std::int32_t level);

}  // namespace zel
