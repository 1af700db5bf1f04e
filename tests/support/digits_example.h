#pragma once

// The worked example of the QR Code standard, "01234567" at level M, as every stage sees it: the
// stream, the data codewords, the whole sequence and the penalty score of each mask. The numbers
// come from the standard's annex and from outside encoders, not from this library.

#include <array>
#include <cstdint>
#include <vector>

namespace zel::test::digits_example {

inline constexpr char TEXT[] = "01234567";
inline constexpr std::int32_t LEVEL = 1;  // M
inline constexpr std::int32_t VERSION = 1;

// One numeric segment: mode 0001, count 0000001000, then 012 345 67 in 10, 10 and 7 bits.
inline constexpr std::int32_t STREAM_BITS = 41;
inline const std::vector<std::uint8_t> Stream = {0x10, 0x20, 0x0C, 0x56, 0x61, 0x80};

// The stream with its four terminator bits, and the pad codewords up to version 1-M's 16.
inline constexpr std::int32_t TERMINATED_BITS = 45;
inline const std::vector<std::uint8_t> DataCodewords = {16,  32, 12,  86, 97,  128, 236, 17,
                                                        236, 17, 236, 17, 236, 17,  236, 17};
// Version 1-M is one block: the data codewords, then its ten error correction codewords.
inline const std::vector<std::uint8_t> EccCodewords = {165, 36, 212, 193, 237, 54, 199, 135, 44, 85};
inline const std::vector<std::uint8_t> Codewords = {16, 32,  12, 86,  97, 128, 236, 17,  236, 17,  236, 17, 236,
                                                    17, 236, 17, 165, 36, 212, 193, 237, 54,  199, 135, 44, 85};

// The penalty score of the symbol under each mask 0 to 7, format information included; mask 2
// scores lowest and is the one chosen.
inline constexpr std::array<std::int32_t, 8> MaskScores = {1057, 1053, 1037, 1052, 1090, 1197, 1099, 1046};
inline constexpr std::int32_t CHOSEN_MASK = 2;

}  // namespace zel::test::digits_example
