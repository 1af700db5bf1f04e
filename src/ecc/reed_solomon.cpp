// Reed-Solomon division with the remainder in 64-bit words and each product looked up by
// nibble; tests/reference/reed_solomon.h divides in place a byte at a time, with its own
// generator and bitwise products, and the tests compare the two on every block length and count.
#include "ecc/reed_solomon.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstring>

#include "ecc/version_table.h"
#include "word_lanes.h"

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

[[maybe_unused]] bool IsComputableBlock(std::int32_t dataCount, std::int32_t eccCount) {
    if (dataCount <= 0 || eccCount <= 0 || eccCount > GENERATOR_LIMIT) return false;
    return GeneratorTable[eccCount].degree == eccCount && dataCount <= BLOCK_LIMIT - eccCount;
}

// The remainder's first four words live in named variables that the compiler keeps in
// registers; their 32 bytes cover every count the version table uses. Longer generators
// add words kept in memory.
constexpr int HEAD_WORDS = 4;

// Every byte of the word times alpha: doubled, and reduced where its top bit falls out.
constexpr std::uint64_t TimesAlpha(std::uint64_t word) {
    const std::uint64_t overflow = (word >> 7) & BYTE_LOW_BITS;
    return ((word & ~(overflow << 7)) << 1) ^ (overflow * (FIELD_POLYNOMIAL & 0xFF));
}

static_assert(TimesAlpha(0x80) == 0x1D && TimesAlpha(0x8040201008040201u) == 0x1D80402010080402u);

// Generator coefficients 8w to 8w + 7, 0 past the degree.
std::uint64_t CoefficientWord(const GeneratorPolynomial& generator, int w) {
    std::uint64_t word = 0;
    for (int k = 7; k >= 0; --k) {
        const int j = 8 * w + k;
        word = word << 8 | (j < generator.degree ? AlphaPowers[generator.exponents[j]] : 0u);
    }
    return word;
}

// Word w of all 32 rows. The coefficients times 1, 2, 4, ..., 128 come by repeated doubling;
// every other row is the row of its value's lowest set bit plus the row of the rest, built before it.
void FillProductWords(GeneratorProducts& products, const GeneratorPolynomial& generator, int w) {
    std::uint64_t singleBit[8];
    singleBit[0] = CoefficientWord(generator, w);
    for (int bit = 1; bit < 8; ++bit) singleBit[bit] = TimesAlpha(singleBit[bit - 1]);
    std::uint64_t low[16], high[16];
    low[0] = 0;
    high[0] = 0;
    for (int bit = 0; bit < 4; ++bit) {
        const int value = 1 << bit;
        for (int rest = 0; rest < value; ++rest) {
            low[value + rest] = singleBit[bit] ^ low[rest];
            high[value + rest] = singleBit[4 + bit] ^ high[rest];
        }
    }
    for (int k = 0; k < 16; ++k) {
        products.low[k][w] = low[k];
        products.high[k][w] = high[k];
    }
}

// The remainder moved down one byte, the lowest byte of `next` coming in at the top.
constexpr std::uint64_t ShiftedDown(std::uint64_t word, std::uint64_t next) { return word >> 8 | next << 56; }

// The first `count` bytes of the remainder, whole words first; nothing past them is written.
void StoreRemainder(std::uint8_t* out, const std::uint64_t* words, int count) {
    int j = 0;
    for (; j + 8 <= count; j += 8)
        for (int k = 0; k < 8; ++k) out[j + k] = static_cast<std::uint8_t>(words[j / 8] >> (8 * k));
    for (int k = 0; j + k < count; ++k) out[j + k] = static_cast<std::uint8_t>(words[j / 8] >> (8 * k));
}

}  // namespace

void BuildGeneratorProducts(GeneratorProducts& products, std::int32_t eccCount) {
    assert(IsComputableBlock(1, eccCount));
    // All 0 to begin with: the division reads the head words past a short generator's coefficients.
    products = {};
    const int coefficientWords = (eccCount + 7) / 8;
    products.eccCount = eccCount;
    products.wordCount = std::max(HEAD_WORDS, coefficientWords);
    for (int w = 0; w < coefficientWords; ++w) FillProductWords(products, GeneratorTable[eccCount], w);
}

// Division with the running remainder in words. Before pass p, remainder byte i is what
// position i of the buffer would hold after p passes of dividing in place with a shift per
// pass, for i below eccCount; the bytes above are 0. The pass takes data codeword p plus
// remainder byte 0 as its leading coefficient c, moves the remainder down a byte and adds c * g.
void ComputeEccBytesWith(const GeneratorProducts& products, std::uint8_t* buffer, std::int32_t dataCount) {
    const std::int32_t eccCount = products.eccCount;
    assert(IsComputableBlock(dataCount, eccCount));
    const int tailCount = products.wordCount - HEAD_WORDS;
    std::uint64_t r0 = 0, r1 = 0, r2 = 0, r3 = 0;
    std::uint64_t tail[PRODUCT_WORDS - HEAD_WORDS + 1] = {};  // the word past tailCount stays 0
    for (std::int32_t pass = 0; pass < dataCount; ++pass) {
        const unsigned lead = (buffer[pass] ^ static_cast<unsigned>(r0)) & 0xFFu;
        const std::uint64_t* low = products.low[lead & 0x0F];
        const std::uint64_t* high = products.high[lead >> 4];
        r0 = ShiftedDown(r0, r1) ^ low[0] ^ high[0];
        r1 = ShiftedDown(r1, r2) ^ low[1] ^ high[1];
        r2 = ShiftedDown(r2, r3) ^ low[2] ^ high[2];
        r3 = ShiftedDown(r3, tail[0]) ^ low[3] ^ high[3];
        for (int w = 0; w < tailCount; ++w)
            tail[w] = ShiftedDown(tail[w], tail[w + 1]) ^ low[HEAD_WORDS + w] ^ high[HEAD_WORDS + w];
    }
    std::uint64_t words[PRODUCT_WORDS] = {r0, r1, r2, r3};
    for (int w = 0; w < tailCount; ++w) words[HEAD_WORDS + w] = tail[w];
    StoreRemainder(buffer, words, eccCount);
    std::memset(buffer + eccCount, 0, static_cast<std::size_t>(dataCount - 1));
}

void ComputeEccBytes(std::uint8_t* buffer, std::int32_t dataCount, std::int32_t eccCount) {
    assert(IsComputableBlock(dataCount, eccCount));
    GeneratorProducts products;
    BuildGeneratorProducts(products, eccCount);
    ComputeEccBytesWith(products, buffer, dataCount);
}

}  // namespace zel
