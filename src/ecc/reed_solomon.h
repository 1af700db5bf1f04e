#pragma once

#include <array>
#include <cstdint>

#include "version_table.h"

namespace zel {

// GF(256) is built on x^8 + x^4 + x^3 + x^2 + 1; alpha is the element 2.
inline constexpr int FIELD_POLYNOMIAL = 0x11D;
inline constexpr int FIELD_ORDER = 255;  // non-zero elements; exponents add modulo this
// Largest number of error correction codewords with a generator polynomial.
inline constexpr int GENERATOR_LIMIT = 68;

// g(x) = (x - a^0)(x - a^1)...(x - a^(n-1)) = x^n + a^e(0) x^(n-1) + ... + a^e(n-1).
struct GeneratorPolynomial {
    std::int32_t degree;                      // n, or 0 where the table has no polynomial
    std::uint8_t exponents[GENERATOR_LIMIT];  // e(0) to e(n-1), the leading 1 left out
};

constexpr std::array<std::uint8_t, 256> BuildAlphaPowers() {
    std::array<std::uint8_t, 256> powers{};
    int value = 1;
    for (int i = 0; i < 256; ++i) {
        powers[i] = static_cast<std::uint8_t>(value);
        value <<= 1;
        if (value > 255) value ^= FIELD_POLYNOMIAL;
    }
    return powers;
}

// Entry i is alpha^i; entry 255 wraps round to 1.
inline constexpr std::array<std::uint8_t, 256> AlphaPowers = BuildAlphaPowers();

constexpr std::array<std::uint8_t, 256> BuildAlphaLogs() {
    std::array<std::uint8_t, 256> logs{};
    for (int i = 0; i < FIELD_ORDER; ++i) logs[AlphaPowers[i]] = static_cast<std::uint8_t>(i);
    return logs;
}

// Entry v is the exponent of v; entry 0 stays 0 since zero has none and is never looked up.
inline constexpr std::array<std::uint8_t, 256> AlphaLogs = BuildAlphaLogs();

// Both exponents lie in 0 to 254, so one subtraction reduces their sum modulo 255.
constexpr int ExponentSum(int e, int a) {
    const int sum = e + a;
    return sum >= FIELD_ORDER ? sum - FIELD_ORDER : sum;
}

constexpr std::uint8_t FieldProduct(std::uint8_t a, std::uint8_t b) {
    if (a == 0 || b == 0) return 0;
    return AlphaPowers[ExponentSum(AlphaLogs[a], AlphaLogs[b])];
}

// The error correction counts that get a generator polynomial.
constexpr bool HasGeneratorPolynomial(int n) {
    if (n == 7 || n == 10 || n == 13 || (n >= 15 && n <= 18)) return true;
    return n >= 20 && n <= GENERATOR_LIMIT && n % 2 == 0;
}

constexpr std::array<GeneratorPolynomial, GENERATOR_LIMIT + 1> BuildGeneratorTable() {
    std::array<GeneratorPolynomial, GENERATOR_LIMIT + 1> table{};
    std::uint8_t coefficients[GENERATOR_LIMIT + 1]{1};  // highest degree first
    for (int n = 1; n <= GENERATOR_LIMIT; ++n) {
        // Multiply the product so far, of degree n - 1, by (x - alpha^(n-1)).
        const std::uint8_t root = AlphaPowers[n - 1];
        coefficients[n] = FieldProduct(coefficients[n - 1], root);
        for (int k = n - 1; k >= 1; --k) coefficients[k] ^= FieldProduct(coefficients[k - 1], root);
        if (!HasGeneratorPolynomial(n)) continue;
        table[n].degree = n;
        for (int j = 0; j < n; ++j) table[n].exponents[j] = AlphaLogs[coefficients[j + 1]];
    }
    return table;
}

// Indexed by the number of error correction codewords.
inline constexpr std::array<GeneratorPolynomial, GENERATOR_LIMIT + 1> GeneratorTable = BuildGeneratorTable();

// Every block of the version table has one of the counts with a generator up to this one, and
// a symbol has at most BLOCK_COUNT_LIMIT blocks; their products are built at compile time.
inline constexpr int BLOCK_ECC_LIMIT = 30;
inline constexpr int BLOCK_COUNT_LIMIT = 81;

// The blocks of one symbol side by side, interleaved as the symbol orders its codewords: data
// codeword i < dataCount of block b at sequence[i * blockCount + b]; the blocks from
// firstLongBlock on have one more, at sequence[dataCount * blockCount + b - firstLongBlock].
struct InterleavedBlocks {
    std::int32_t blockCount;  // 1 to BLOCK_COUNT_LIMIT
    std::int32_t firstLongBlock;
    std::int32_t dataCount;  // of the shorter blocks
    std::int32_t eccCount;   // of every block, at most BLOCK_ECC_LIMIT
};

// How the error correction of a whole symbol is computed: block by block in 64-bit words, or
// every block at once, one per byte lane of 16-byte (SSSE3) or 32-byte (AVX2) vectors; the
// 32-byte code puts up to 16 blocks in each half of its vectors, two coefficients to a vector.
// AFFINE_LANES takes each product in 16 or 32 lanes at once with GFNI's affine transform, one
// instruction per coefficient instead of two shuffles. AFFINE_SUMS divides nothing: each block's
// error correction is the sum of its data codewords' products with stored remainders of powers of
// x, one affine transform each and none waiting for another, for symbols of few blocks;
// SHUFFLE_SUMS takes the same sums with two byte shuffles a product (AVX2).
enum class EccCode { WORDS, LANES_16, LANES_32, AFFINE_LANES, AFFINE_SUMS, SHUFFLE_SUMS };

// Whether this build and processor can run the code; WORDS always can.
bool EccCodeAvailable(EccCode code);

// Writes error correction codeword j of block b to sequence[dataTotal + j * blockCount + b],
// dataTotal being every block's data together: the symbol's interleaved order. Writes nothing
// past the last of them; the lane codes read up to 32 bytes past the data. `code` is available.
void ComputeInterleavedEcc(EccCode code, const InterleavedBlocks& blocks, std::uint8_t (&sequence)[CODEWORD_LIMIT]);

}  // namespace zel
