#pragma once

#include <cstdint>

namespace zel {

// No text longer than this fits a symbol: 7089 digits fill version 40 at level L.
inline constexpr std::int32_t TEXT_LENGTH_LIMIT = 7089;

// Runs one encoding from text to finished matrix; 1 when a symbol was built, 0 when not.
std::int32_t EncodeSymbol(std::int32_t level, std::int32_t version, std::int32_t allowGrowth,
                          std::int32_t mask, const char* text);

// The version the symbol gets from the requested and the found one; 0 when the
// requested version is too small and may not grow.
std::int32_t DecideVersion(std::int32_t requested, std::int32_t found, std::int32_t allowGrowth);

// Adds the terminator and the pad codewords that fill `capacity` data codewords.
void CompleteDataCodewords(std::int32_t capacity);

}  // namespace zel
