#pragma once

#include <cstdint>

#include "ecc/version_table.h"

namespace zel {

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
