#pragma once

#include <cstdint>

#include "symbol/module_lines.h"

namespace zel {

// Penalty score of the symbol now in the matrix; lower is better.
std::int32_t ScorePenalty();
// The same score for a symbol given as its dark modules in line form; the margins and the bits
// past the last line must be 0.
std::int32_t ScoreModuleLines(const ModuleLines& lines, int size);

}  // namespace zel
