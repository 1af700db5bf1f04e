#include "ecc/reed_solomon.h"

#include <cstddef>
#include <cstring>

#include "ecc/codeword_sequence.h"

namespace zel {

namespace {

constexpr bool LogsInvertPowers() {
    for (int i = 0; i < FIELD_ORDER; ++i)
        if (AlphaLogs[AlphaPowers[i]] != i) return false;
    for (int v = 1; v < 256; ++v)
        if (AlphaPowers[AlphaLogs[v]] != v) return false;
    return AlphaLogs[0] == 0;
}

constexpr int FilledGeneratorCount() {
    int filled = 0;
    for (int n = 0; n <= GENERATOR_LIMIT; ++n) filled += GeneratorTable[n].degree == n && n > 0 ? 1 : 0;
    return filled;
}

// A monic polynomial of degree n that vanishes at n distinct roots is the product of
// their factors, so this proves that every coefficient was non-zero and stored exactly.
constexpr bool GeneratorsVanishAtTheirRoots(int first, int last) {
    for (int n = first; n <= last; ++n) {
        if (!HasGeneratorPolynomial(n)) continue;
        for (int r = 0; r < n; ++r) {
            std::uint8_t value = 1;
            for (int j = 0; j < n; ++j)
                value = FieldProduct(value, AlphaPowers[r]) ^ AlphaPowers[GeneratorTable[n].exponents[j]];
            if (value != 0) return false;
        }
    }
    return true;
}

constexpr bool GeneratorSevenIsTheKnownOne() {
    constexpr std::uint8_t known[7] = {87, 229, 146, 149, 238, 102, 21};
    for (int j = 0; j < 7; ++j)
        if (GeneratorTable[7].exponents[j] != known[j]) return false;
    return GeneratorTable[7].degree == 7;
}

static_assert(AlphaPowers[0] == 1 && AlphaPowers[1] == 2 && AlphaPowers[8] == 0x1D);
static_assert(AlphaPowers[255] == 1, "alpha^255 = alpha^0");
static_assert(LogsInvertPowers());
static_assert(FilledGeneratorCount() == 32);
// In ranges: all 32 polynomials in one constant evaluation exceed clang's default step limit.
static_assert(GeneratorsVanishAtTheirRoots(1, 40));
static_assert(GeneratorsVanishAtTheirRoots(41, 50));
static_assert(GeneratorsVanishAtTheirRoots(51, 58));
static_assert(GeneratorsVanishAtTheirRoots(59, 64));
static_assert(GeneratorsVanishAtTheirRoots(65, GENERATOR_LIMIT));
static_assert(GeneratorSevenIsTheKnownOne());

bool IsComputableBlock(std::int32_t dataCount, std::int32_t eccCount) {
    if (dataCount <= 0 || eccCount <= 0 || eccCount > GENERATOR_LIMIT) return false;
    return GeneratorTable[eccCount].degree == eccCount && dataCount <= BLOCK_LIMIT - eccCount;
}

}  // namespace

void ComputeEccBytes(std::uint8_t* buffer, std::int32_t dataCount, std::int32_t eccCount) {
    if (!IsComputableBlock(dataCount, eccCount)) return;
    const std::uint8_t* exponents = GeneratorTable[eccCount].exponents;
    const std::size_t last = static_cast<std::size_t>(dataCount + eccCount - 1);  // read, never written
    const std::size_t dataTail = static_cast<std::size_t>(dataCount - 1);
    for (std::int32_t pass = 0; pass < dataCount; ++pass) {
        const std::uint8_t lead = buffer[0];
        if (lead == 0) {
            std::memmove(buffer, buffer + 1, last);
            continue;
        }
        const int a = AlphaLogs[lead];
        for (std::int32_t j = 0; j < eccCount; ++j)
            buffer[j] = AlphaPowers[ExponentSum(exponents[j], a)] ^ buffer[j + 1];
        std::memmove(buffer + eccCount, buffer + eccCount + 1, dataTail);
    }
}

}  // namespace zel
