#pragma once

// The mask choice's scores as the rules state them: every mask tried in turn on a copy of the
// laid symbol, cell by cell, with its format information, and scored rule by rule. It shares only
// the cell flags with the library's choice, which packs the matrix once into bit lines.

#include <array>
#include <cstdint>
#include <cstring>

#include "reference/function_patterns.h"
#include "reference/masking.h"
#include "reference/penalty.h"
#include "symbol/module_matrix.h"

namespace zel::reference {

// Each rule's points of every mask tried on the laid symbol of `size` modules at `level`.
inline std::array<PenaltyParts, MASK_COUNT> ScoreMaskCandidateParts(const ModuleMatrix& laid, int size, int level) {
    ModuleMatrix trial;
    std::memcpy(trial, laid, sizeof trial);
    std::array<PenaltyParts, MASK_COUNT> parts{};
    for (int k = 0; k < MASK_COUNT; ++k) {
        reference::ApplyMask(trial, size, k);
        reference::DrawFormatBits(trial, size, level, k);
        parts[static_cast<size_t>(k)] = reference::ScorePenaltyParts(trial, size);
    }
    return parts;
}

// What zel::ScoreMaskCandidates must see for the laid symbol of `size` modules at `level`.
inline std::array<std::int32_t, MASK_COUNT> ScoreMaskCandidates(const ModuleMatrix& laid, int size, int level) {
    const std::array<PenaltyParts, MASK_COUNT> parts = ScoreMaskCandidateParts(laid, size, level);
    std::array<std::int32_t, MASK_COUNT> scores{};
    for (int k = 0; k < MASK_COUNT; ++k) scores[static_cast<size_t>(k)] = parts[static_cast<size_t>(k)].Total();
    return scores;
}

// The first of the masks with the lowest score.
inline int ChooseMask(const ModuleMatrix& laid, int size, int level) {
    const std::array<std::int32_t, MASK_COUNT> scores = ScoreMaskCandidates(laid, size, level);
    int best = 0;
    for (int k = 1; k < MASK_COUNT; ++k)
        if (scores[static_cast<size_t>(k)] < scores[static_cast<size_t>(best)]) best = k;
    return best;
}

}  // namespace zel::reference
