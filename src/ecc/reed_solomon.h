#pragma once

#include <cstdint>

namespace zel {

// Replaces the dataCount data codewords at the start of `buffer` (followed by at least
// eccCount zero bytes) by their eccCount error correction codewords, zeroing the rest.
void ComputeEccBytes(std::uint8_t* buffer, std::int32_t dataCount, std::int32_t eccCount);

}  // namespace zel
