#pragma once

#include <cstdint>

namespace zel {

inline constexpr std::int32_t MASK_COUNT = 8;
inline constexpr std::int32_t MASK_AUTOMATIC = -1;

// Whether mask m inverts the module in row i, column j; numbers outside 0..6 act as mask 7.
constexpr bool MaskCondition(std::int32_t m, int i, int j) {
    switch (m) {
        case 0: return (i + j) % 2 == 0;
        case 1: return i % 2 == 0;
        case 2: return j % 3 == 0;
        case 3: return (i + j) % 3 == 0;
        case 4: return (i / 2 + j / 3) % 2 == 0;
        case 5: return (i * j) % 2 + (i * j) % 3 == 0;
        case 6: return ((i * j) % 2 + (i * j) % 3) % 2 == 0;
        default: return ((i + j) % 2 + (i * j) % 3) % 2 == 0;
    }
}

// Draws the whole symbol for the stored version and codewords, choosing the mask when it is -1.
void BuildMatrix();
// Sets CELL_MASKED_DARK of every data cell from its CELL_DATA_DARK bit and the mask alone.
void ApplyMask(std::int32_t mask);

}  // namespace zel
