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

// Cuts the data codewords into blocks, adds their error correction and interleaves
// everything into codewords, for the stored version and level. Writes only the version's
// total of codewords, which the caller has set as the count; a version outside 1 to 40 or a
// level outside 0 to 3 leaves everything untouched.
void BuildCodewordSequence();

}  // namespace zel
