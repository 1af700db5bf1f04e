#pragma once

#include <cstdint>

namespace zel {

// Two-bit code of each level 0..3 (L, M, Q, H) in the format word.
inline constexpr std::int32_t LevelCodes[4] = {1, 0, 3, 2};

// The 15-bit format word: level code and mask, their BCH (15, 5) remainder, masked with 0x5412.
constexpr std::int32_t FormatWord(std::int32_t level, std::int32_t mask) {
    const std::int32_t data = LevelCodes[level] * 8 + mask;
    std::int32_t w = data << 10;
    for (int b = 14; b >= 10; --b)
        if ((w >> b) & 1) w ^= 0x537 << (b - 10);
    return ((data << 10) + w) ^ 0x5412;
}

// Both copies of the format word for the stored level and `mask`, and the fixed dark module.
void DrawFormatBits(int mask);

}  // namespace zel
