#pragma once

#include <cstdint>

#include "ecc/reed_solomon.h"
#include "version_table.h"

namespace zel {

struct CodewordSequence {
    std::int32_t count;
    std::uint8_t bytes[CODEWORD_LIMIT];
};

// Cuts the data codewords of `version` at `level` into blocks, adds their error correction and
// interleaves everything into `codewords`, the error correction computed with the code that
// measured fastest for the version's blocks on this processor. Writes only the version's total
// of codewords, which the caller has set as the count. `blockScratch` is no longer used: every
// block is divided where its codewords lie in the sequence.
void BuildCodewordSequence(const std::uint8_t* dataCodewords, std::int32_t version, std::int32_t level,
                           CodewordSequence& codewords, std::uint8_t (&blockScratch)[BLOCK_LIMIT]);

// The same with the error correction's code chosen by the caller, one that is available.
void BuildCodewordSequenceWith(EccCode code, const std::uint8_t* dataCodewords, std::int32_t version,
                               std::int32_t level, CodewordSequence& codewords);

}  // namespace zel
