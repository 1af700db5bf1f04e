#pragma once

#include <cstdint>

namespace zel {

// Total codewords of version 40, the largest symbol.
inline constexpr int CODEWORD_LIMIT = 3706;
// Most codewords, data and error correction together, in one block of any version and level.
inline constexpr int BLOCK_LIMIT = 153;

struct CodewordSequence {
    std::int32_t count;
    std::uint8_t bytes[CODEWORD_LIMIT];
};

// Cuts the data codewords of `version` at `level` into blocks, adds their error correction and
// interleaves everything into `codewords`, each block passing through `blockScratch`. Writes
// only the version's total of codewords, which the caller has set as the count.
void BuildCodewordSequence(const std::uint8_t* dataCodewords, std::int32_t version, std::int32_t level,
                           CodewordSequence& codewords, std::uint8_t (&blockScratch)[BLOCK_LIMIT]);

}  // namespace zel
