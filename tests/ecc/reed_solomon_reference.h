#pragma once

#include <cstdint>
#include <cstring>

#include "ecc/codeword_sequence.h"
#include "ecc/reed_solomon.h"
#include "ecc/version_table.h"

// The plain, literal forms of the error correction: one buffer, shifted down one place per
// pass, each product from the exponent tables. The library's fast forms must match them byte
// for byte.
namespace rs_reference {

// Same contract as zel::ComputeEccBytes for the calls the system makes.
inline void ComputeEccBytes(std::uint8_t* buffer, std::int32_t dataCount, std::int32_t eccCount) {
    const std::uint8_t* exponents = zel::GeneratorTable[eccCount].exponents;
    const std::int32_t last = dataCount + eccCount - 1;
    for (std::int32_t pass = 0; pass < dataCount; ++pass) {
        const std::uint8_t lead = buffer[0];
        if (lead == 0) {
            for (std::int32_t i = 0; i < last; ++i) buffer[i] = buffer[i + 1];
            continue;
        }
        const int a = zel::AlphaLogs[lead];
        for (std::int32_t j = 0; j < eccCount; ++j)
            buffer[j] = zel::AlphaPowers[(exponents[j] + a) % zel::FIELD_ORDER] ^ buffer[j + 1];
        for (std::int32_t i = eccCount; i < last; ++i) buffer[i] = buffer[i + 1];
    }
}

// The interleaved sequence of `data` for a version and level, written to `out` (its total of
// codewords), each block's error correction from the reference above.
inline void BuildCodewordSequence(std::int32_t version, std::int32_t level, const std::uint8_t* data,
                                  std::uint8_t* out) {
    const zel::VersionRecord& record = zel::VersionTable[version];
    const zel::BlockGroup groups[2] = {record.firstGroup[level], record.secondGroup[level]};
    const std::int32_t blockCount = groups[0].blockCount + groups[1].blockCount;
    const std::int32_t dataTotal = record.dataCodewordCount[level];
    std::int32_t block = 0;
    std::int32_t dataPosition = 0;
    std::int32_t extraPosition = groups[0].dataCodewordsPerBlock * blockCount;
    for (const zel::BlockGroup& group : groups)
        for (std::int32_t k = 0; k < group.blockCount; ++k, ++block) {
            const std::int32_t dataCount = group.dataCodewordsPerBlock;
            const std::int32_t eccCount = group.codewordsPerBlock - dataCount;
            for (std::int32_t i = 0; i < dataCount; ++i) {
                const std::uint8_t codeword = data[dataPosition + i];
                if (i < groups[0].dataCodewordsPerBlock) out[block + i * blockCount] = codeword;
                else out[extraPosition++] = codeword;
            }
            std::uint8_t scratch[zel::BLOCK_LIMIT] = {};
            std::memcpy(scratch, data + dataPosition, static_cast<std::size_t>(dataCount));
            ComputeEccBytes(scratch, dataCount, eccCount);
            for (std::int32_t j = 0; j < eccCount; ++j) out[dataTotal + block + j * blockCount] = scratch[j];
            dataPosition += dataCount;
        }
}

}  // namespace rs_reference
