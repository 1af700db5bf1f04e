#pragma once

#include <cstdint>
#include <vector>

// Plain GF(256) arithmetic that shares nothing with the library's exponent tables, so a
// wrong table cannot hide behind a check built from the same table.
namespace zel::reference {

inline std::uint8_t Multiply(std::uint8_t a, std::uint8_t b) {
    unsigned product = 0;
    unsigned shifted = a;
    for (int bit = 0; bit < 8; ++bit) {
        if ((b >> bit) & 1u) product ^= shifted;
        shifted <<= 1;
        if (shifted & 0x100u) shifted ^= 0x11Du;
    }
    return static_cast<std::uint8_t>(product);
}

inline std::uint8_t Power(int exponent) {
    std::uint8_t value = 1;
    for (int i = 0; i < exponent; ++i) value = Multiply(value, 2);
    return value;
}

// The polynomial whose coefficients are `codeword`, highest degree first, at x.
inline std::uint8_t Evaluate(const std::vector<std::uint8_t>& codeword, std::uint8_t x) {
    std::uint8_t value = 0;
    for (std::uint8_t c : codeword) value = Multiply(value, x) ^ c;
    return value;
}

// A block of data followed by its error correction is a multiple of the generator exactly
// when it vanishes at alpha^0 to alpha^(eccCount-1).
inline bool VanishesAtGeneratorRoots(const std::vector<std::uint8_t>& codeword, int eccCount) {
    std::uint8_t root = 1;
    for (int r = 0; r < eccCount; ++r, root = Multiply(root, 2))
        if (Evaluate(codeword, root) != 0) return false;
    return true;
}

}  // namespace zel::reference
