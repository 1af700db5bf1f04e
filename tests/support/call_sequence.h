#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zel::test {

// Turns arbitrary bytes into a short sequence of encode calls, through zelQrEncoder_Encode or
// zelQrEncoder_EncodeBytes (arguments, lengths and options in and out of range, texts of any bytes
// and length) and checks after each call what must always hold.
// Returns an empty string when every check held, otherwise a description of the first breach;
// `built` (when given) counts the calls that built a symbol.
std::string RunCallSequence(const uint8_t* data, size_t size, int* built = nullptr);

}  // namespace zel::test
