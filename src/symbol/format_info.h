#pragma once

#include <array>
#include <cstdint>

#include "symbol/module_lines.h"
#include "symbol/module_matrix.h"

namespace zel {

// Two-bit code of each level 0..3 (L, M, Q, H) in the format word.
inline constexpr std::int32_t LevelCodes[4] = {1, 0, 3, 2};

// The 15-bit format word: level code and mask, their BCH (15, 5) remainder, masked with 0x5412.
// The level is 0 to 3 and the mask 0 to 7.
constexpr std::int32_t FormatWord(std::int32_t level, std::int32_t mask) {
    const std::int32_t data = LevelCodes[level] * 8 + mask;
    std::int32_t w = data << 10;
    for (int b = 14; b >= 10; --b)
        if ((w >> b) & 1) w ^= 0x537 << (b - 10);
    return ((data << 10) + w) ^ 0x5412;
}

// Every format word, by level and mask.
inline constexpr auto FormatWords = [] {
    std::array<std::array<std::int32_t, 8>, 4> words{};
    for (int level = 0; level < 4; ++level)
        for (int mask = 0; mask < 8; ++mask) words[level][mask] = FormatWord(level, mask);
    return words;
}();

struct ModuleCell {
    int x, y;
};

inline constexpr int FORMAT_BITS = 15;

// The first copy around the top-left finder, bit 0 first; it steps over the timing lines.
inline constexpr ModuleCell FormatFirstCopy[FORMAT_BITS] = {{8, 0}, {8, 1}, {8, 2}, {8, 3}, {8, 4},
                                                            {8, 5}, {8, 7}, {8, 8}, {7, 8}, {5, 8},
                                                            {4, 8}, {3, 8}, {2, 8}, {1, 8}, {0, 8}};

// Bits 0..7 of the second copy run leftwards along row 8 from the right edge, bits 8..14 down
// column 8 to the bottom edge, just below the fixed dark module.
constexpr ModuleCell FormatSecondCopy(int bit, int size) {
    return bit < 8 ? ModuleCell{size - 1 - bit, 8} : ModuleCell{8, size - 15 + bit};
}

constexpr ModuleCell FixedDarkModule(int size) { return {8, size - 8}; }

// Both copies of the 15-bit format `word` of a symbol of `size` modules in column bitmaps, dark
// where it has a 1 and light where it has a 0, and the fixed dark module dark.
void DrawFormatColumns(BitSquare& colour, int size, std::int32_t word);
// The dark cells of both copies of the format word of `level` and `mask` added to the lines
// (FindModuleBits gives each cell's two bits); the light ones and the fixed dark module are
// left as they are.
void DrawFormatLines(ModuleLines& lines, int size, std::int32_t level, std::int32_t mask);

}  // namespace zel
