#pragma once

#include <cstdint>

#include "ecc/reed_solomon.h"

// The plain, literal form of the error correction: one buffer, shifted down one place per pass,
// each product from the exponent tables. The library's fast form must match it byte for byte.
namespace zel::reference {

// Same contract as zel::ComputeEccBytes for the calls the system makes.
inline void ComputeEccBytes(std::uint8_t* buffer, std::int32_t dataCount, std::int32_t eccCount) {
    const std::uint8_t* exponents = GeneratorTable[eccCount].exponents;
    const std::int32_t last = dataCount + eccCount - 1;
    for (std::int32_t pass = 0; pass < dataCount; ++pass) {
        const std::uint8_t lead = buffer[0];
        if (lead == 0) {
            for (std::int32_t i = 0; i < last; ++i) buffer[i] = buffer[i + 1];
            continue;
        }
        const int a = AlphaLogs[lead];
        for (std::int32_t j = 0; j < eccCount; ++j)
            buffer[j] = AlphaPowers[(exponents[j] + a) % FIELD_ORDER] ^ buffer[j + 1];
        for (std::int32_t i = eccCount; i < last; ++i) buffer[i] = buffer[i + 1];
    }
}

}  // namespace zel::reference
