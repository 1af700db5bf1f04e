#pragma once

#include <cstdint>
#include <cstring>

#include "reference/reed_solomon.h"
#include "version_table.h"

// The block division and interleaving one block after another: its data codewords dealt to their
// interleaved places, the longer blocks' last ones counted out after all the shared ones, and its
// error correction from the plain division. Only the version table's blocks are shared with the
// library.
namespace zel::reference {

// The interleaved sequence of `data` for a version and level, written to `out` (its total of
// codewords).
inline void BuildCodewordSequence(std::int32_t version, std::int32_t level, const std::uint8_t* data,
                                  std::uint8_t* out) {
    const VersionRecord& record = VersionTable[version];
    const BlockGroup groups[2] = {record.firstGroup[level], record.secondGroup[level]};
    const std::int32_t blockCount = groups[0].blockCount + groups[1].blockCount;
    const std::int32_t dataTotal = record.dataCodewordCount[level];
    std::int32_t block = 0;
    std::int32_t dataPosition = 0;
    std::int32_t extraPosition = groups[0].dataCodewordsPerBlock * blockCount;
    for (const BlockGroup& group : groups)
        for (std::int32_t k = 0; k < group.blockCount; ++k, ++block) {
            const std::int32_t dataCount = group.dataCodewordsPerBlock;
            const std::int32_t eccCount = group.codewordsPerBlock - dataCount;
            for (std::int32_t i = 0; i < dataCount; ++i) {
                const std::uint8_t codeword = data[dataPosition + i];
                if (i < groups[0].dataCodewordsPerBlock) out[block + i * blockCount] = codeword;
                else out[extraPosition++] = codeword;
            }
            std::uint8_t scratch[BLOCK_LIMIT] = {};
            std::memcpy(scratch, data + dataPosition, static_cast<std::size_t>(dataCount));
            ComputeEccBytes(scratch, dataCount, eccCount);
            for (std::int32_t j = 0; j < eccCount; ++j) out[dataTotal + block + j * blockCount] = scratch[j];
            dataPosition += dataCount;
        }
}

}  // namespace zel::reference
