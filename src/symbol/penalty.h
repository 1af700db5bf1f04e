#pragma once

#include <cstdint>

namespace zel {

// Penalty score of the symbol now in the matrix; lower is better.
std::int32_t ScorePenalty();

}  // namespace zel
