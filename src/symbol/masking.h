#pragma once

#include <cstdint>

namespace zel {

// Draws the whole symbol for the stored version and codewords, choosing the mask when it is -1.
void BuildMatrix();
void ApplyMask(std::int32_t mask);

}  // namespace zel
