// Reed-Solomon division with each product looked up by nibble: one block at a time with the
// remainder in 64-bit words, or every block of a symbol at once, one per byte lane of a vector,
// the products of all 16 nibble values of one coefficient in one byte shuffle.
// tests/reference/reed_solomon.h divides in place a byte at a time, with its own generator and
// bitwise products, and tests/reference/codeword_sequence.h builds the interleaved sequence block
// by block with it; the tests and the reed_solomon fuzzer compare every code with them.
#include "ecc/reed_solomon.h"

#include <cassert>
#include <cstddef>
#include <cstring>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define ZEL_ECC_LANES 1
#include <immintrin.h>
#else
#define ZEL_ECC_LANES 0
#endif

#include "processor_features.h"
#include "version_table.h"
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

constexpr std::uint8_t Coefficient(int n, int j) { return AlphaPowers[GeneratorTable[n].exponents[j]]; }

constexpr int WordsOf(int eccCount) { return (eccCount + 7) / 8; }

// The block counts' word products, one generator after another: for generator n, 16 rows of
// WordsOf(n) words times the low nibble values, then 16 times the high ones, so that a leading
// coefficient c gives c * g = low[c & 15] ^ high[c >> 4] (products distribute over exclusive or);
// byte 8w + k of a row lies in bits 8k to 8k + 7 of its word w.
constexpr int WordProductOffset(int n) {
    int offset = 0;
    for (int m = 0; m < n; ++m) offset += HasGeneratorPolynomial(m) ? 32 * WordsOf(m) : 0;
    return offset;
}

constexpr std::array<std::uint64_t, WordProductOffset(BLOCK_ECC_LIMIT + 1)> BuildWordProducts() {
    std::array<std::uint64_t, WordProductOffset(BLOCK_ECC_LIMIT + 1)> products{};
    for (int n = 1; n <= BLOCK_ECC_LIMIT; ++n) {
        if (!HasGeneratorPolynomial(n)) continue;
        const int words = WordsOf(n);
        for (int v = 0; v < 16; ++v)
            for (int j = 0; j < n; ++j) {
                const int shift = 8 * (j % 8);
                const int low = WordProductOffset(n) + v * words + j / 8;
                products[low] |= std::uint64_t{FieldProduct(Coefficient(n, j), static_cast<std::uint8_t>(v))} << shift;
                products[low + 16 * words] |=
                    std::uint64_t{FieldProduct(Coefficient(n, j), static_cast<std::uint8_t>(v << 4))} << shift;
            }
    }
    return products;
}

constexpr std::array<std::uint64_t, WordProductOffset(BLOCK_ECC_LIMIT + 1)> WordProducts = BuildWordProducts();

// Where each count's products begin, looked up rather than summed at run time.
constexpr auto WordProductOffsets = [] {
    std::array<std::int32_t, BLOCK_ECC_LIMIT + 1> offsets{};
    for (int n = 0; n <= BLOCK_ECC_LIMIT; ++n) offsets[n] = WordProductOffset(n);
    return offsets;
}();

// The remainder moved down one byte, the lowest byte of `next` coming in at the top.
constexpr std::uint64_t ShiftedDown(std::uint64_t word, std::uint64_t next) { return word >> 8 | next << 56; }

// Division with the running remainder in W words, `passes` data codewords `stride` bytes
// apart, going on from the remainder in r. Before pass p, remainder byte i is what position i of
// the buffer would hold after p passes of dividing in place with a shift per pass, for i below
// eccCount; the bytes above are 0. The pass takes data codeword p plus remainder byte 0 as its
// leading coefficient c, moves the remainder down a byte and adds c * g, whose rows lie
// rowStride words apart from `low` and `high`.
template <int W>
void DivideInWords(const std::uint64_t* low, const std::uint64_t* high, int rowStride, const std::uint8_t* data,
                   std::int32_t passes, std::int32_t stride, std::uint64_t (&r)[W]) {
    const std::uint8_t* end = data + passes * stride;
    for (; data != end; data += stride) {
        const unsigned lead = (*data ^ static_cast<unsigned>(r[0])) & 0xFFu;
        const std::uint64_t* lowRow = low + (lead & 0x0F) * rowStride;
        const std::uint64_t* highRow = high + (lead >> 4) * rowStride;
        // Unrolled in every build, so that the remainder stays in registers.
#pragma GCC unroll 9
        for (int w = 0; w + 1 < W; ++w) r[w] = ShiftedDown(r[w], r[w + 1]) ^ lowRow[w] ^ highRow[w];
        r[W - 1] = (r[W - 1] >> 8) ^ lowRow[W - 1] ^ highRow[W - 1];
    }
}

// Remainder byte j to out[j * stride], for j below count; side by side, whole words first.
template <int W>
void StoreRemainder(const std::uint64_t (&r)[W], int count, std::uint8_t* out, std::int32_t stride) {
    int j = 0;
    if (stride == 1)
        for (; j + 8 <= count; j += 8) StoreCells(out + j, r[j / 8]);
    for (; j < count; ++j) out[j * stride] = static_cast<std::uint8_t>(r[j / 8] >> (8 * (j % 8)));
}

// Each block read down its column of the interleaved rows, its one codeword more after them.
template <int W>
void DivideBlocksInWords(const InterleavedBlocks& blocks, std::uint8_t* sequence) {
    const std::uint64_t* low = WordProducts.data() + WordProductOffsets[blocks.eccCount];
    const std::uint64_t* high = low + 16 * W;
    const std::int32_t stride = blocks.blockCount;
    const std::uint8_t* extra = sequence + blocks.dataCount * stride - blocks.firstLongBlock;
    std::uint8_t* ecc = sequence + blocks.dataCount * stride + stride - blocks.firstLongBlock;
    for (std::int32_t b = 0; b < stride; ++b) {
        std::uint64_t r[W] = {};
        DivideInWords<W>(low, high, W, sequence + b, blocks.dataCount, stride, r);
        if (b >= blocks.firstLongBlock) DivideInWords<W>(low, high, W, extra + b, 1, 1, r);
        StoreRemainder<W>(r, blocks.eccCount, ecc + b, stride);
    }
}

[[maybe_unused]] bool IsInterleaving(const InterleavedBlocks& blocks) {
    if (blocks.blockCount < 1 || blocks.blockCount > BLOCK_COUNT_LIMIT || blocks.dataCount < 1) return false;
    if (blocks.firstLongBlock < 0 || blocks.firstLongBlock > blocks.blockCount) return false;
    if (blocks.eccCount > BLOCK_ECC_LIMIT || !HasGeneratorPolynomial(blocks.eccCount)) return false;
    // The lanes read whole vectors of up to 32 bytes from the data's rows.
    const std::int32_t dataTotal = (blocks.dataCount + 1) * blocks.blockCount - blocks.firstLongBlock;
    return dataTotal + 32 <= CODEWORD_LIMIT && dataTotal + blocks.eccCount * blocks.blockCount <= CODEWORD_LIMIT;
}

#if ZEL_ECC_LANES
// The block counts' lane products, one generator after another: for generator n, LaneRows(n) rows
// of 16 bytes, row j holding coefficient j times the 16 values of a low nibble, then as many rows
// times the high nibble values. A byte shuffle by the nibbles of the leading coefficients looks up a
// product in every lane.
// An even count with at least two zero rows after the last coefficient: the lanes read a row
// past it, the paired lanes the pair of rows from the last odd one.
constexpr int LaneRows(int n) { return (n + 1) / 2 * 2 + 2; }

constexpr int LaneProductOffset(int n) {
    int offset = 0;
    for (int m = 0; m < n; ++m) offset += HasGeneratorPolynomial(m) ? 32 * LaneRows(m) : 0;
    return offset;
}

constexpr std::array<std::uint8_t, LaneProductOffset(BLOCK_ECC_LIMIT + 1)> BuildLaneProducts() {
    std::array<std::uint8_t, LaneProductOffset(BLOCK_ECC_LIMIT + 1)> products{};
    for (int n = 1; n <= BLOCK_ECC_LIMIT; ++n) {
        if (!HasGeneratorPolynomial(n)) continue;
        for (int j = 0; j < n; ++j)
            for (int v = 0; v < 16; ++v) {
                const int low = LaneProductOffset(n) + 16 * j + v;
                products[low] = FieldProduct(Coefficient(n, j), static_cast<std::uint8_t>(v));
                products[low + 16 * LaneRows(n)] = FieldProduct(Coefficient(n, j), static_cast<std::uint8_t>(v << 4));
            }
    }
    return products;
}

alignas(32) constexpr std::array<std::uint8_t, LaneProductOffset(BLOCK_ECC_LIMIT + 1)> LaneProducts =
    BuildLaneProducts();

constexpr auto LaneProductOffsets = [] {
    std::array<std::int32_t, BLOCK_ECC_LIMIT + 1> offsets{};
    for (int n = 0; n <= BLOCK_ECC_LIMIT; ++n) offsets[n] = LaneProductOffset(n);
    return offsets;
}();

// Where one group of lanes, the blocks base to base + lanes - 1 (those that exist), reads its
// data: a whole vector from each row, the lanes past the last block computing nothing that is kept.
struct LaneGroup {
    const std::uint8_t* rows;   // the first row's first lane
    std::int32_t rowCount;      // passes of every lane
    std::int32_t stride;        // from one row to the next
    const std::uint8_t* extra;  // the lanes' one codeword more, read where longFrom and up have it
    std::int32_t longFrom;      // the first lane of a longer block, or the lane count if none
};

// Remainder byte k of every lane of a group, in row k.
struct LaneRemainders {
    alignas(32) std::uint8_t rows[BLOCK_ECC_LIMIT][32];
};

// One division pass in every lane: the remainder moves down one coefficient and gains c * g,
// with the products of coefficient k looked up by the nibbles of c in rows k of `low` and of
// low + 16 n. rem[n] is 0 and stays so.
[[gnu::target("ssse3")]] void PassIn16Lanes(__m128i* rem, int n, const std::uint8_t* low, __m128i c) {
    const __m128i nibble = _mm_set1_epi8(0x0F);
    const __m128i lowNibbles = _mm_and_si128(c, nibble);
    const __m128i highNibbles = _mm_and_si128(_mm_srli_epi16(c, 4), nibble);
    const std::uint8_t* high = low + 16 * LaneRows(n);
#pragma GCC unroll 4
    for (int k = 0; k < n; ++k) {
        const __m128i lowProducts = _mm_load_si128(reinterpret_cast<const __m128i*>(low + 16 * k));
        const __m128i highProducts = _mm_load_si128(reinterpret_cast<const __m128i*>(high + 16 * k));
        const __m128i product =
            _mm_xor_si128(_mm_shuffle_epi8(lowProducts, lowNibbles), _mm_shuffle_epi8(highProducts, highNibbles));
        rem[k] = _mm_xor_si128(rem[k + 1], product);
    }
}

[[gnu::target("ssse3")]] void DivideGroupIn16Lanes(const LaneGroup& group, const std::uint8_t* low, int n,
                                                   LaneRemainders& out) {
    __m128i rem[BLOCK_ECC_LIMIT + 1];
    for (int k = 0; k <= n; ++k) rem[k] = _mm_setzero_si128();
    const std::uint8_t* row = group.rows;
    for (std::int32_t i = 0; i < group.rowCount; ++i, row += group.stride) {
        const __m128i data = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row));
        PassIn16Lanes(rem, n, low, _mm_xor_si128(data, rem[0]));
    }
    if (group.longFrom < 16) {
        // The longer blocks' last pass; the other lanes keep their remainders.
        const __m128i lane = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
        const __m128i longLanes = _mm_cmpgt_epi8(lane, _mm_set1_epi8(static_cast<char>(group.longFrom - 1)));
        __m128i kept[BLOCK_ECC_LIMIT];
        for (int k = 0; k < n; ++k) kept[k] = rem[k];
        const __m128i data = _mm_loadu_si128(reinterpret_cast<const __m128i*>(group.extra));
        PassIn16Lanes(rem, n, low, _mm_and_si128(longLanes, _mm_xor_si128(data, rem[0])));
        for (int k = 0; k < n; ++k)
            rem[k] = _mm_or_si128(_mm_and_si128(longLanes, rem[k]), _mm_andnot_si128(longLanes, kept[k]));
    }
    for (int k = 0; k < n; ++k) _mm_store_si128(reinterpret_cast<__m128i*>(out.rows[k]), rem[k]);
}

// The same in 32 lanes; the shuffle looks up within each 16-byte half, so both halves get the row.
[[gnu::target("avx2")]] void PassIn32Lanes(__m256i* rem, int n, const std::uint8_t* low, __m256i c) {
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const __m256i lowNibbles = _mm256_and_si256(c, nibble);
    const __m256i highNibbles = _mm256_and_si256(_mm256_srli_epi16(c, 4), nibble);
    const std::uint8_t* high = low + 16 * LaneRows(n);
#pragma GCC unroll 4
    for (int k = 0; k < n; ++k) {
        const __m256i lowProducts =
            _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(low + 16 * k)));
        const __m256i highProducts =
            _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(high + 16 * k)));
        const __m256i product = _mm256_xor_si256(_mm256_shuffle_epi8(lowProducts, lowNibbles),
                                                 _mm256_shuffle_epi8(highProducts, highNibbles));
        rem[k] = _mm256_xor_si256(rem[k + 1], product);
    }
}

// Two passes at once: the second pass's leading coefficients take the first's products of
// coefficient 0, and one load of a coefficient's rows serves both passes. Coefficient k's
// products of the first pass and k - 1's of the second meet in remainder byte k - 1; row n of
// the products and rem[n + 1] are 0.
[[gnu::target("avx2")]] void TwoPassesIn32Lanes(__m256i* rem, int n, const std::uint8_t* low, __m256i first,
                                                __m256i second) {
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const std::uint8_t* high = low + 16 * LaneRows(n);
    __m256i lowProducts = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(low)));
    __m256i highProducts = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(high)));
    const __m256i c1 = _mm256_xor_si256(first, rem[0]);
    const __m256i low1 = _mm256_and_si256(c1, nibble);
    const __m256i high1 = _mm256_and_si256(_mm256_srli_epi16(c1, 4), nibble);
    const __m256i lead1 =
        _mm256_xor_si256(_mm256_shuffle_epi8(lowProducts, low1), _mm256_shuffle_epi8(highProducts, high1));
    const __m256i c2 = _mm256_xor_si256(_mm256_xor_si256(second, rem[1]), lead1);
    const __m256i low2 = _mm256_and_si256(c2, nibble);
    const __m256i high2 = _mm256_and_si256(_mm256_srli_epi16(c2, 4), nibble);
    __m256i previous =
        _mm256_xor_si256(_mm256_shuffle_epi8(lowProducts, low2), _mm256_shuffle_epi8(highProducts, high2));
#pragma GCC unroll 2
    for (int k = 1; k <= n; ++k) {
        lowProducts = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(low + 16 * k)));
        highProducts = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(high + 16 * k)));
        const __m256i product1 =
            _mm256_xor_si256(_mm256_shuffle_epi8(lowProducts, low1), _mm256_shuffle_epi8(highProducts, high1));
        const __m256i product2 =
            _mm256_xor_si256(_mm256_shuffle_epi8(lowProducts, low2), _mm256_shuffle_epi8(highProducts, high2));
        rem[k - 1] = _mm256_xor_si256(_mm256_xor_si256(rem[k + 1], product1), previous);
        previous = product2;
    }
}

[[gnu::target("avx2")]] void DivideGroupIn32Lanes(const LaneGroup& group, const std::uint8_t* low, int n,
                                                  LaneRemainders& out) {
    __m256i rem[BLOCK_ECC_LIMIT + 2];
    for (int k = 0; k <= n + 1; ++k) rem[k] = _mm256_setzero_si256();
    const std::uint8_t* row = group.rows;
    std::int32_t i = 0;
    for (; i + 1 < group.rowCount; i += 2, row += 2 * group.stride) {
        const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row));
        const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + group.stride));
        TwoPassesIn32Lanes(rem, n, low, first, second);
    }
    if (i < group.rowCount) {
        const __m256i data = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row));
        PassIn32Lanes(rem, n, low, _mm256_xor_si256(data, rem[0]));
    }
    if (group.longFrom < 32) {
        const __m256i lane = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                                              21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
        const __m256i longLanes = _mm256_cmpgt_epi8(lane, _mm256_set1_epi8(static_cast<char>(group.longFrom - 1)));
        __m256i kept[BLOCK_ECC_LIMIT];
        for (int k = 0; k < n; ++k) kept[k] = rem[k];
        const __m256i data = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(group.extra));
        PassIn32Lanes(rem, n, low, _mm256_and_si256(longLanes, _mm256_xor_si256(data, rem[0])));
        for (int k = 0; k < n; ++k) rem[k] = _mm256_blendv_epi8(kept[k], rem[k], longLanes);
    }
    for (int k = 0; k < n; ++k) _mm256_store_si256(reinterpret_cast<__m256i*>(out.rows[k]), rem[k]);
}

// Up to 16 lanes in 32-byte vectors, two coefficients to a vector: pair j holds remainder
// bytes 2j (low half) and 2j + 1 (high half) of every lane, and one shuffle looks up the products
// of two coefficients, whose rows lie side by side. Moving the remainder down one coefficient
// takes the high half of pair j and the low half of pair j + 1. pairs[m] is 0 and stays so.
[[gnu::target("avx2")]] void PassIn16PairedLanes(__m256i* pairs, int m, const std::uint8_t* low,
                                                 const std::uint8_t* high, __m128i c) {
    const __m256i both = _mm256_inserti128_si256(_mm256_castsi128_si256(c), c, 1);
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const __m256i lowNibbles = _mm256_and_si256(both, nibble);
    const __m256i highNibbles = _mm256_and_si256(_mm256_srli_epi16(both, 4), nibble);
    __m256i pair = pairs[0];
#pragma GCC unroll 4
    for (int j = 0; j < m; ++j) {
        const __m256i next = pairs[j + 1];
        const __m256i lowProducts = _mm256_load_si256(reinterpret_cast<const __m256i*>(low + 32 * j));
        const __m256i highProducts = _mm256_load_si256(reinterpret_cast<const __m256i*>(high + 32 * j));
        const __m256i product = _mm256_xor_si256(_mm256_shuffle_epi8(lowProducts, lowNibbles),
                                                 _mm256_shuffle_epi8(highProducts, highNibbles));
        pairs[j] = _mm256_xor_si256(_mm256_permute2x128_si256(pair, next, 0x21), product);
        pair = next;
    }
}

// Two passes at once in paired lanes: moving the remainder down two coefficients moves it down
// one pair. The second pass's products of coefficients 2j and 2j + 1 are one aligned pair of
// rows, the first pass's of 2j + 1 and 2j + 2 the pair of rows one row on.
[[gnu::target("avx2")]] void TwoPassesIn16PairedLanes(__m256i* pairs, int m, const std::uint8_t* low,
                                                      const std::uint8_t* high, __m128i first, __m128i second) {
    const __m128i nibble = _mm_set1_epi8(0x0F);
    const __m128i c1 = _mm_xor_si128(first, _mm256_castsi256_si128(pairs[0]));
    const __m128i low1 = _mm_and_si128(c1, nibble);
    const __m128i high1 = _mm_and_si128(_mm_srli_epi16(c1, 4), nibble);
    const __m128i lead1 =
        _mm_xor_si128(_mm_shuffle_epi8(_mm_load_si128(reinterpret_cast<const __m128i*>(low)), low1),
                      _mm_shuffle_epi8(_mm_load_si128(reinterpret_cast<const __m128i*>(high)), high1));
    const __m128i c2 = _mm_xor_si128(_mm_xor_si128(second, _mm256_extracti128_si256(pairs[0], 1)), lead1);
    const __m128i low2 = _mm_and_si128(c2, nibble);
    const __m128i high2 = _mm_and_si128(_mm_srli_epi16(c2, 4), nibble);
    const __m256i lowBoth1 = _mm256_inserti128_si256(_mm256_castsi128_si256(low1), low1, 1);
    const __m256i highBoth1 = _mm256_inserti128_si256(_mm256_castsi128_si256(high1), high1, 1);
    const __m256i lowBoth2 = _mm256_inserti128_si256(_mm256_castsi128_si256(low2), low2, 1);
    const __m256i highBoth2 = _mm256_inserti128_si256(_mm256_castsi128_si256(high2), high2, 1);
#pragma GCC unroll 2
    for (int j = 0; j < m; ++j) {
        const __m256i* lowRows = reinterpret_cast<const __m256i*>(low + 32 * j);
        const __m256i* highRows = reinterpret_cast<const __m256i*>(high + 32 * j);
        const __m256i* lowNext = reinterpret_cast<const __m256i*>(low + 32 * j + 16);
        const __m256i* highNext = reinterpret_cast<const __m256i*>(high + 32 * j + 16);
        const __m256i product1 = _mm256_xor_si256(_mm256_shuffle_epi8(_mm256_loadu_si256(lowNext), lowBoth1),
                                                  _mm256_shuffle_epi8(_mm256_loadu_si256(highNext), highBoth1));
        const __m256i product2 = _mm256_xor_si256(_mm256_shuffle_epi8(_mm256_load_si256(lowRows), lowBoth2),
                                                  _mm256_shuffle_epi8(_mm256_load_si256(highRows), highBoth2));
        pairs[j] = _mm256_xor_si256(_mm256_xor_si256(pairs[j + 1], product1), product2);
    }
}

[[gnu::target("avx2")]] void DivideGroupIn16PairedLanes(const LaneGroup& group, const std::uint8_t* low, int n,
                                                        LaneRemainders& out) {
    const int m = (n + 1) / 2;
    const std::uint8_t* high = low + 16 * LaneRows(n);
    __m256i pairs[BLOCK_ECC_LIMIT / 2 + 1];
    for (int j = 0; j <= m; ++j) pairs[j] = _mm256_setzero_si256();
    const std::uint8_t* row = group.rows;
    std::int32_t i = 0;
    for (; i + 1 < group.rowCount; i += 2, row += 2 * group.stride) {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row));
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + group.stride));
        TwoPassesIn16PairedLanes(pairs, m, low, high, first, second);
    }
    if (i < group.rowCount) {
        const __m128i data = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row));
        PassIn16PairedLanes(pairs, m, low, high, _mm_xor_si128(data, _mm256_castsi256_si128(pairs[0])));
    }
    if (group.longFrom < 16) {
        const __m128i lane = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
        const __m128i longLanes = _mm_cmpgt_epi8(lane, _mm_set1_epi8(static_cast<char>(group.longFrom - 1)));
        const __m256i longPairs = _mm256_inserti128_si256(_mm256_castsi128_si256(longLanes), longLanes, 1);
        __m256i kept[BLOCK_ECC_LIMIT / 2];
        for (int j = 0; j < m; ++j) kept[j] = pairs[j];
        const __m128i data = _mm_loadu_si128(reinterpret_cast<const __m128i*>(group.extra));
        const __m128i lead = _mm_xor_si128(data, _mm256_castsi256_si128(pairs[0]));
        PassIn16PairedLanes(pairs, m, low, high, _mm_and_si128(longLanes, lead));
        for (int j = 0; j < m; ++j) pairs[j] = _mm256_blendv_epi8(kept[j], pairs[j], longPairs);
    }
    for (int j = 0; j < m; ++j) {
        _mm_store_si128(reinterpret_cast<__m128i*>(out.rows[2 * j]), _mm256_castsi256_si128(pairs[j]));
        _mm_store_si128(reinterpret_cast<__m128i*>(out.rows[2 * j + 1]), _mm256_extracti128_si256(pairs[j], 1));
    }
}

// Products by a constant are linear over the bits of a byte, so each coefficient is an 8 x 8 bit
// matrix, and GF2P8AFFINEQB multiplies every byte lane by it in one instruction: row i of the
// matrix, byte 7 - i of its word, has bit j set where bit i of the coefficient times 2^j is.
// For generator n, LaneRows(n) words, the rows past the last coefficient 0.
constexpr std::uint64_t ProductMatrix(std::uint8_t coefficient) {
    std::uint64_t matrix = 0;
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j)
            if ((FieldProduct(coefficient, static_cast<std::uint8_t>(1 << j)) >> i) & 1)
                matrix |= std::uint64_t{1} << (8 * (7 - i) + j);
    return matrix;
}

constexpr int AffineOffset(int n) {
    int offset = 0;
    for (int m = 0; m < n; ++m) offset += HasGeneratorPolynomial(m) ? LaneRows(m) : 0;
    return offset;
}

constexpr std::array<std::uint64_t, AffineOffset(BLOCK_ECC_LIMIT + 1)> BuildAffineProducts() {
    std::array<std::uint64_t, AffineOffset(BLOCK_ECC_LIMIT + 1)> matrices{};
    for (int n = 1; n <= BLOCK_ECC_LIMIT; ++n)
        if (HasGeneratorPolynomial(n))
            for (int j = 0; j < n; ++j) matrices[AffineOffset(n) + j] = ProductMatrix(Coefficient(n, j));
    return matrices;
}

constexpr std::array<std::uint64_t, AffineOffset(BLOCK_ECC_LIMIT + 1)> AffineProducts = BuildAffineProducts();

constexpr auto AffineOffsets = [] {
    std::array<std::int32_t, BLOCK_ECC_LIMIT + 1> offsets{};
    for (int n = 0; n <= BLOCK_ECC_LIMIT; ++n) offsets[n] = AffineOffset(n);
    return offsets;
}();

static_assert(ProductMatrix(1) == 0x0102040810204080, "the identity");

// Two passes at once, as TwoPassesIn32Lanes: one broadcast of a coefficient's matrix serves both.
template <class Vector>
[[gnu::always_inline]] inline Vector AffineProduct(Vector c, std::uint64_t matrix);

template <>
[[gnu::target("avx2,gfni"), gnu::always_inline]] inline __m256i AffineProduct(__m256i c, std::uint64_t matrix) {
    return _mm256_gf2p8affine_epi64_epi8(c, _mm256_set1_epi64x(static_cast<long long>(matrix)), 0);
}

template <>
[[gnu::target("avx2,gfni"), gnu::always_inline]] inline __m128i AffineProduct(__m128i c, std::uint64_t matrix) {
    return _mm_gf2p8affine_epi64_epi8(c, _mm_set1_epi64x(static_cast<long long>(matrix)), 0);
}

template <class Vector>
[[gnu::target("avx2,gfni"), gnu::always_inline]] inline void TwoAffinePasses(Vector* rem, int n,
                                                                             const std::uint64_t* matrices,
                                                                             Vector first, Vector second) {
    const Vector c1 = first ^ rem[0];
    const Vector c2 = second ^ rem[1] ^ AffineProduct(c1, matrices[0]);
    Vector previous = AffineProduct(c2, matrices[0]);
#pragma GCC unroll 4
    for (int k = 1; k <= n; ++k) {
        rem[k - 1] = rem[k + 1] ^ AffineProduct(c1, matrices[k]) ^ previous;
        previous = AffineProduct(c2, matrices[k]);
    }
}

template <class Vector>
[[gnu::target("avx2,gfni"), gnu::always_inline]] inline void AffinePass(Vector* rem, int n,
                                                                        const std::uint64_t* matrices, Vector c) {
#pragma GCC unroll 4
    for (int k = 0; k < n; ++k) rem[k] = rem[k + 1] ^ AffineProduct(c, matrices[k]);
}

// DivideGroupIn16Lanes or In32Lanes with the affine products; Vector is __m128i or __m256i.
template <class Vector>
[[gnu::target("avx2,gfni")]] void DivideGroupByAffine(const LaneGroup& group, const std::uint64_t* matrices, int n,
                                                      LaneRemainders& out) {
    constexpr int LANES = sizeof(Vector);
    Vector rem[BLOCK_ECC_LIMIT + 2];
    for (int k = 0; k <= n + 1; ++k) rem[k] = Vector{};
    const std::uint8_t* row = group.rows;
    std::int32_t i = 0;
    for (; i + 1 < group.rowCount; i += 2, row += 2 * group.stride) {
        Vector first, second;
        std::memcpy(&first, row, LANES);
        std::memcpy(&second, row + group.stride, LANES);
        TwoAffinePasses(rem, n, matrices, first, second);
    }
    if (i < group.rowCount) {
        Vector data;
        std::memcpy(&data, row, LANES);
        AffinePass(rem, n, matrices, data ^ rem[0]);
    }
    if (group.longFrom < LANES) {
        // The longer blocks' last pass; the other lanes keep their remainders.
        alignas(LANES) std::uint8_t lanes[LANES];
        for (int lane = 0; lane < LANES; ++lane) lanes[lane] = lane >= group.longFrom ? 0xFF : 0;
        Vector longLanes, data;
        std::memcpy(&longLanes, lanes, LANES);
        std::memcpy(&data, group.extra, LANES);
        Vector kept[BLOCK_ECC_LIMIT];
        for (int k = 0; k < n; ++k) kept[k] = rem[k];
        AffinePass(rem, n, matrices, longLanes & (data ^ rem[0]));
        for (int k = 0; k < n; ++k) rem[k] = (longLanes & rem[k]) | (~longLanes & kept[k]);
    }
    for (int k = 0; k < n; ++k) std::memcpy(out.rows[k], &rem[k], LANES);
}

// The group of LANES lanes from block `base`. Its rows are stored as whole vectors, which in
// the group with the last block run on past it into the first lanes of the next rows, written
// later; exactly where a vector would run past the end of the sequence.
template <int LANES>
void DivideLaneGroup(EccCode code, const InterleavedBlocks& blocks, std::uint8_t* sequence, int base) {
    const int n = blocks.eccCount;
    const std::int32_t stride = blocks.blockCount;
    const int longFrom = blocks.firstLongBlock - base;
    const LaneGroup group = {sequence + base, blocks.dataCount, stride, sequence + blocks.dataCount * stride - longFrom,
                             longFrom < LANES ? longFrom : LANES};
    const std::uint8_t* low = LaneProducts.data() + LaneProductOffsets[n];
    LaneRemainders rem;
    if (code == EccCode::AFFINE_LANES) {
        const std::uint64_t* matrices = AffineProducts.data() + AffineOffsets[n];
        if constexpr (LANES == 32) DivideGroupByAffine<__m256i>(group, matrices, n, rem);
        else DivideGroupByAffine<__m128i>(group, matrices, n, rem);
    } else if constexpr (LANES == 32) DivideGroupIn32Lanes(group, low, n, rem);
    else if (code == EccCode::LANES_32) DivideGroupIn16PairedLanes(group, low, n, rem);
    else DivideGroupIn16Lanes(group, low, n, rem);
    std::uint8_t* ecc = sequence + (blocks.dataCount + 1) * stride - blocks.firstLongBlock;
    const std::uint8_t* end = ecc + n * stride;
    for (int j = 0; j < n; ++j) {
        std::uint8_t* at = ecc + j * stride + base;
        if (at + LANES <= end) std::memcpy(at, rem.rows[j], LANES);
        else std::memcpy(at, rem.rows[j], static_cast<std::size_t>(stride - base));
    }
}

// Without division: data codeword i of a block of D codewords, which D - 1 - i data codewords
// and the n of the error correction follow, adds its value times x^(n + D - 1 - i) mod g(x) to the
// remainder, so that the error correction is a sum of one product per data codeword, each of a
// stored row of n coefficients and none waiting for another. Row k of generator n holds
// x^(n + k) mod g(x), highest coefficient first, in 32 bytes; row 0 is the generator's own
// coefficients and each next row is the one before times x, reduced. Every generator has a row
// for each data codeword of its longest block (none where no block has it).
constexpr int RemainderRowCount(int n) {
    int rows = 0;
    for (int v = VERSION_MIN; v <= VERSION_MAX; ++v)
        for (int level = 0; level < LEVEL_COUNT; ++level) {
            const BlockGroup& shorter = VersionTable[v].firstGroup[level];
            const int longer = VersionTable[v].secondGroup[level].blockCount > 0 ? 1 : 0;
            if (shorter.codewordsPerBlock - shorter.dataCodewordsPerBlock == n)
                rows = rows > shorter.dataCodewordsPerBlock + longer ? rows : shorter.dataCodewordsPerBlock + longer;
        }
    return rows;
}

constexpr auto RemainderRowCounts = [] {
    std::array<std::int32_t, BLOCK_ECC_LIMIT + 1> counts{};
    for (int n = 0; n <= BLOCK_ECC_LIMIT; ++n) counts[n] = HasGeneratorPolynomial(n) ? RemainderRowCount(n) : 0;
    return counts;
}();

constexpr auto RemainderRowOffsets = [] {
    std::array<std::int32_t, BLOCK_ECC_LIMIT + 2> offsets{};
    for (int n = 0; n <= BLOCK_ECC_LIMIT; ++n) offsets[n + 1] = offsets[n] + 32 * RemainderRowCounts[n];
    return offsets;
}();

constexpr std::array<std::uint8_t, RemainderRowOffsets[BLOCK_ECC_LIMIT + 1]> BuildRemainderRows() {
    std::array<std::uint8_t, RemainderRowOffsets[BLOCK_ECC_LIMIT + 1]> rows{};
    for (int n = 1; n <= BLOCK_ECC_LIMIT; ++n) {
        if (RemainderRowCounts[n] == 0) continue;
        std::uint8_t* row = rows.data() + RemainderRowOffsets[n];
        std::uint8_t coefficients[BLOCK_ECC_LIMIT] = {};
        for (int j = 0; j < n; ++j) coefficients[j] = row[j] = Coefficient(n, j);
        for (int k = 1; k < RemainderRowCounts[n]; ++k, row += 32) {
            // Times x: every coefficient moves up one, and the one that passes x^(n-1) comes back
            // as its multiple of the generator's lower coefficients.
            const std::uint8_t lead = row[0];
            for (int j = 0; j < n; ++j)
                row[32 + j] =
                    static_cast<std::uint8_t>((j + 1 < n ? row[j + 1] : 0) ^ FieldProduct(lead, coefficients[j]));
        }
    }
    return rows;
}

alignas(32) constexpr std::array<std::uint8_t, RemainderRowOffsets[BLOCK_ECC_LIMIT + 1]> RemainderRows =
    BuildRemainderRows();

// The product matrix of every byte value, for the products of one codeword with a whole row.
constexpr auto ValueMatrices = [] {
    std::array<std::uint64_t, 256> matrices{};
    for (int v = 0; v < 256; ++v) matrices[v] = ProductMatrix(static_cast<std::uint8_t>(v));
    return matrices;
}();

// Without GFNI, the same products by nibble: for every byte value, its products with the 16 values
// of a low nibble, then with the 16 of a high one, looked up by two byte shuffles of the row's
// nibbles.
alignas(16) constexpr auto ValueNibbleProducts = [] {
    std::array<std::uint8_t, 256 * 32> products{};
    for (int v = 0; v < 256; ++v)
        for (int nibble = 0; nibble < 16; ++nibble) {
            products[32 * v + nibble] = FieldProduct(static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(nibble));
            products[32 * v + 16 + nibble] =
                FieldProduct(static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(nibble << 4));
        }
    return products;
}();

// One product of a row added to a sum: the codeword's matrix applied to every coefficient of the
// row. The sum is passed by reference, as the loop that calls it is built for the baseline and
// inlined into its callers only where they are optimised.
[[gnu::target("avx2,gfni")]] inline void AddAffineRowProduct(__m256i& sum, std::uint8_t codeword,
                                                             const std::uint8_t* row) {
    const __m256i coefficients = _mm256_load_si256(reinterpret_cast<const __m256i*>(row));
    sum = _mm256_xor_si256(sum, AffineProduct(coefficients, ValueMatrices[codeword]));
}

[[gnu::target("avx2")]] inline void AddShuffleRowProduct(__m256i& sum, std::uint8_t codeword, const std::uint8_t* row) {
    const __m256i coefficients = _mm256_load_si256(reinterpret_cast<const __m256i*>(row));
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const std::uint8_t* products = ValueNibbleProducts.data() + 32 * codeword;
    const __m256i low = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(products)));
    const __m256i high = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(products + 16)));
    const __m256i product =
        _mm256_xor_si256(_mm256_shuffle_epi8(low, _mm256_and_si256(coefficients, nibble)),
                         _mm256_shuffle_epi8(high, _mm256_and_si256(_mm256_srli_epi16(coefficients, 4), nibble)));
    sum = _mm256_xor_si256(sum, product);
}

// The sums of every block, block by block, each product from AddProduct: data codeword i of block
// b at data[i * stride + b] for i below dataCount, the longer blocks' last one at extra[b]; error
// correction codeword j of block b to ecc[j * stride + b]. Two sums in turn, so that their
// additions overlap.
template <void (*AddProduct)(__m256i&, std::uint8_t, const std::uint8_t*)>
[[gnu::always_inline]] inline void SumProductsOfBlocks(const InterleavedBlocks& blocks, std::uint8_t* sequence) {
    const int n = blocks.eccCount;
    const std::int32_t stride = blocks.blockCount;
    const std::int32_t shared = blocks.dataCount;
    const std::uint8_t* extra = sequence + shared * stride - blocks.firstLongBlock;
    std::uint8_t* ecc = sequence + (shared + 1) * stride - blocks.firstLongBlock;
    const std::uint8_t* rows = RemainderRows.data() + RemainderRowOffsets[n];
    for (std::int32_t b = 0; b < stride; ++b) {
        const bool longer = b >= blocks.firstLongBlock;
        // Data codeword i of this block takes row `last` - i.
        const std::uint8_t* row = rows + 32 * (shared - 1 + (longer ? 1 : 0));
        const std::uint8_t* data = sequence + b;
        __m256i sums[2] = {};
        if (longer) AddProduct(sums[0], extra[b], rows);
        std::int32_t i = 0;
        for (; i + 1 < shared; i += 2, row -= 64) {
            AddProduct(sums[0], data[i * stride], row);
            AddProduct(sums[1], data[(i + 1) * stride], row - 32);
        }
        if (i < shared) AddProduct(sums[0], data[i * stride], row);
        const __m256i sum = sums[0] ^ sums[1];
        alignas(32) std::uint8_t remainder[32];
        std::memcpy(remainder, &sum, sizeof remainder);
        if (stride == 1) {
            std::memcpy(ecc, remainder, static_cast<std::size_t>(n));
            continue;
        }
        for (int j = 0; j < n; ++j) ecc[j * stride + b] = remainder[j];
    }
}

[[gnu::target("avx2,gfni"), gnu::flatten]] void SumAffineProducts(const InterleavedBlocks& blocks,
                                                                  std::uint8_t* sequence) {
    SumProductsOfBlocks<AddAffineRowProduct>(blocks, sequence);
}

[[gnu::target("avx2"), gnu::flatten]] void SumShuffleProducts(const InterleavedBlocks& blocks, std::uint8_t* sequence) {
    SumProductsOfBlocks<AddShuffleRowProduct>(blocks, sequence);
}

// The group with the last block first, so that the first lanes its rows run on into are written
// after it. The 32-byte code takes up to 16 blocks in its paired form.
template <int LANES>
void DivideInLanes(EccCode code, const InterleavedBlocks& blocks, std::uint8_t* sequence) {
    const int lastBase = (blocks.blockCount - 1) / LANES * LANES;
    DivideLaneGroup<LANES>(code, blocks, sequence, lastBase);
    for (int base = 0; base < lastBase; base += LANES) DivideLaneGroup<LANES>(code, blocks, sequence, base);
}
#endif

}  // namespace

bool EccCodeAvailable(EccCode code) {
#if ZEL_ECC_LANES
    if (code == EccCode::LANES_16) return ProcessorHasSsse3();
    if (code == EccCode::LANES_32 || code == EccCode::SHUFFLE_SUMS) return ProcessorHasAvx2();
    if (code == EccCode::AFFINE_LANES || code == EccCode::AFFINE_SUMS) return ProcessorHasGfni();
#endif
    return code == EccCode::WORDS;
}

void ComputeInterleavedEcc(EccCode code, const InterleavedBlocks& blocks, std::uint8_t (&sequence)[CODEWORD_LIMIT]) {
    assert(IsInterleaving(blocks) && EccCodeAvailable(code));
#if ZEL_ECC_LANES
    // Blocks longer than any symbol's have no rows of their own: the lanes divide them.
    const std::int32_t longest = blocks.dataCount + (blocks.firstLongBlock < blocks.blockCount ? 1 : 0);
    const bool rowsStored = longest <= RemainderRowCounts[blocks.eccCount];
    if (code == EccCode::AFFINE_SUMS && rowsStored) return SumAffineProducts(blocks, sequence);
    if (code == EccCode::SHUFFLE_SUMS && rowsStored) return SumShuffleProducts(blocks, sequence);
    if (code == EccCode::AFFINE_SUMS) code = EccCode::AFFINE_LANES;
    if (code == EccCode::SHUFFLE_SUMS) code = EccCode::LANES_32;
    if ((code == EccCode::LANES_32 || code == EccCode::AFFINE_LANES) && blocks.blockCount > 16)
        return DivideInLanes<32>(code, blocks, sequence);
    if (code != EccCode::WORDS) return DivideInLanes<16>(code, blocks, sequence);
#endif
    static_cast<void>(code);
    static_assert(WordsOf(BLOCK_ECC_LIMIT) == 4);
    switch (WordsOf(blocks.eccCount)) {
        case 1:
            DivideBlocksInWords<1>(blocks, sequence);
            break;
        case 2:
            DivideBlocksInWords<2>(blocks, sequence);
            break;
        case 3:
            DivideBlocksInWords<3>(blocks, sequence);
            break;
        default:
            DivideBlocksInWords<4>(blocks, sequence);
            break;
    }
}

}  // namespace zel
