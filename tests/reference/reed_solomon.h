#pragma once

#include <cstdint>
#include <vector>

#include "reference/gf256.h"

// The plain, literal form of the error correction: one buffer, shifted down one place per pass,
// each product formed bit by bit. It shares nothing with the library: the generator polynomial is
// multiplied out here from its factors with the field arithmetic of gf256.h, so a wrong exponent
// table or generator in the library cannot hide behind it. The fast form must match it byte for
// byte.
namespace zel::reference {

// (x - a^0)(x - a^1)...(x - a^(n-1)), coefficients from the highest degree down, the leading 1
// first.
inline std::vector<std::uint8_t> GeneratorPolynomial(int n) {
    std::vector<std::uint8_t> product{1};
    for (int i = 0; i < n; ++i) {
        const std::uint8_t root = Power(i);
        product.push_back(0);
        // Times x, plus root times the old product (minus is plus in the field).
        for (std::size_t k = product.size() - 1; k >= 1; --k) product[k] ^= Multiply(product[k - 1], root);
    }
    return product;
}

// One block's division, which zel::ComputeInterleavedEcc does for every block of a symbol:
// dataCount data codewords followed by at least eccCount zero bytes become the eccCount error
// correction codewords followed by zeros.
inline void ComputeEccBytes(std::uint8_t* buffer, std::int32_t dataCount, std::int32_t eccCount) {
    const std::vector<std::uint8_t> generator = GeneratorPolynomial(eccCount);
    const std::int32_t last = dataCount + eccCount - 1;
    for (std::int32_t pass = 0; pass < dataCount; ++pass) {
        const std::uint8_t lead = buffer[0];
        for (std::int32_t j = 0; j < eccCount; ++j)
            buffer[j] = Multiply(generator[static_cast<std::size_t>(j) + 1], lead) ^ buffer[j + 1];
        for (std::int32_t i = eccCount; i < last; ++i) buffer[i] = buffer[i + 1];
    }
}

}  // namespace zel::reference
