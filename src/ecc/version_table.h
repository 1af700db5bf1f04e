#pragma once

#include <cstdint>

namespace zel {

inline constexpr int VERSION_MIN = 1;
inline constexpr int VERSION_MAX = 40;
inline constexpr int LEVEL_COUNT = 4;  // 0 = L, 1 = M, 2 = Q, 3 = H
inline constexpr int ALIGNMENT_COORDINATE_LIMIT = 6;
// Total codewords of version 40, the largest symbol.
inline constexpr int CODEWORD_LIMIT = 3706;
// Most codewords, data and error correction together, in one block of any version and level.
inline constexpr int BLOCK_LIMIT = 153;

struct BlockGroup {
    std::int32_t blockCount;
    std::int32_t codewordsPerBlock;  // data and error correction together
    std::int32_t dataCodewordsPerBlock;
};

struct VersionRecord {
    std::int32_t versionNumber;
    std::int32_t codewordCount;
    std::int32_t dataCodewordCount[LEVEL_COUNT];
    std::int32_t alignmentCount;
    std::int32_t alignmentCoordinates[ALIGNMENT_COORDINATE_LIMIT];  // ascending, without 6
    BlockGroup firstGroup[LEVEL_COUNT];
    BlockGroup secondGroup[LEVEL_COUNT];  // blocks one codeword longer; empty where there is one kind
};

// Row v is version v; row 0 is all zeros so that the version indexes directly.
extern const VersionRecord VersionTable[VERSION_MAX + 1];

}  // namespace zel
