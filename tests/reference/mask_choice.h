#pragma once

// The mask choice's scores as the rules state them: every mask tried in turn on a copy of the
// laid symbol, cell by cell, with its format information, and scored rule by rule.

#include <array>
#include <cstdint>
#include <cstring>

#include "reference/masking.h"
#include "reference/penalty.h"
#include "symbol/format_info.h"
#include "symbol/module_matrix.h"

namespace zel::reference {

// What zel::ScoreMaskCandidates must see for the laid symbol of `size` modules at `level`.
inline std::array<std::int32_t, MASK_COUNT> ScoreMaskCandidates(const ModuleMatrix& laid, int size, int level) {
    ModuleMatrix trial;
    std::memcpy(trial, laid, sizeof trial);
    std::array<std::int32_t, MASK_COUNT> scores{};
    for (int k = 0; k < MASK_COUNT; ++k) {
        reference::ApplyMask(trial, size, k);
        DrawFormatBits(trial, size, level, k);
        scores[static_cast<size_t>(k)] = reference::ScorePenalty(trial, size);
    }
    return scores;
}

}  // namespace zel::reference
