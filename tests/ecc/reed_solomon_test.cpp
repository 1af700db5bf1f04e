/*
 * Checks the field tables, the generator polynomials and the error correction of a single block
 * against separately computed results. The table tests rebuild powers and coefficients with the
 * arithmetic of the reference headers, and the block tests then lean on those tables. Ecc runs one
 * code on one block, and LiteralEcc gives the shifting division of the same data. The division has
 * a test of its own, so that agreement between the two means a true remainder. Random inputs come
 * from fixed seeds, so a failing case comes back on the next run.
 */
#include "ecc/reed_solomon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "reference/gf256.h"
#include "reference/reed_solomon.h"
#include "support/digits_example.h"
#include "version_table.h"

namespace zel {
namespace {

namespace digits = zel::test::digits_example;

using Bytes = std::vector<std::uint8_t>;

// The table tests take this list as the whole truth: a count missing here must have an all-zero
// entry, so a generator added to the table has to be added here too.
const std::set<int> FilledCounts = {7,  10, 13, 15, 16, 17, 18, 20, 22, 24, 26, 28, 30, 32, 34, 36,
                                    38, 40, 42, 44, 46, 48, 50, 52, 54, 56, 58, 60, 62, 64, 66, 68};

// The counts of the version table's blocks, all with a generator up to BLOCK_ECC_LIMIT.
std::set<int> BlockEccCounts() {
    std::set<int> counts;
    for (int n : FilledCounts)
        if (n <= BLOCK_ECC_LIMIT) counts.insert(n);
    return counts;
}

// Support is asked at run time, so a processor without some instructions runs fewer cases instead
// of failing on them.
std::vector<EccCode> AvailableCodes() {
    std::vector<EccCode> codes;
    for (EccCode code : {EccCode::WORDS, EccCode::LANES_16, EccCode::LANES_32, EccCode::AFFINE_LANES,
                         EccCode::AFFINE_SUMS, EccCode::SHUFFLE_SUMS})
        if (EccCodeAvailable(code)) codes.push_back(code);
    return codes;
}

// Not 0, so that a stray write of zeros past the block also shows.
constexpr std::uint8_t UNTOUCHED = 0x5A;

// One block alone in a symbol's sequence, its error correction computed with `code` after its
// data; checks that the data stayed and that nothing past the error correction was written.
Bytes Ecc(const Bytes& data, int eccCount, EccCode code = EccCode::WORDS) {
    const auto dataCount = static_cast<std::int32_t>(data.size());
    std::uint8_t sequence[CODEWORD_LIMIT];
    std::fill(std::begin(sequence), std::end(sequence), UNTOUCHED);
    std::copy(data.begin(), data.end(), sequence);
    // With a single block there is nothing to interleave: the data stays contiguous and the error
    // correction follows it directly, from index dataCount on.
    ComputeInterleavedEcc(code, InterleavedBlocks{1, 1, dataCount, eccCount}, sequence);
    // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void and
    // this one returns the bytes.
    EXPECT_EQ(Bytes(sequence, sequence + dataCount), data);
    for (int i = dataCount + eccCount; i < CODEWORD_LIMIT; ++i) EXPECT_EQ(sequence[i], UNTOUCHED) << "position " << i;
    return Bytes(sequence + dataCount, sequence + dataCount + eccCount);
}

// The literal division's error correction codewords of one block.
Bytes LiteralEcc(const Bytes& data, int eccCount) {
    // The zeros after the data take part in the division: they are the data polynomial multiplied
    // by x^eccCount. Each pass shifts the buffer down, so the remainder ends at the front, over
    // the former data. The data and eccCount together must fit in BLOCK_LIMIT.
    std::array<std::uint8_t, BLOCK_LIMIT> block{};
    std::copy(data.begin(), data.end(), block.begin());
    reference::ComputeEccBytes(block.data(), static_cast<std::int32_t>(data.size()), eccCount);
    return Bytes(block.begin(), block.begin() + eccCount);
}

Bytes RandomBytes(std::mt19937& rng, int count) {
    // The distribution draws int because the standard does not allow it an 8-bit type; the cast
    // below loses nothing in 0 to 255.
    std::uniform_int_distribution<int> byte(0, 255);
    Bytes bytes(static_cast<size_t>(count));
    for (auto& b : bytes) b = static_cast<std::uint8_t>(byte(rng));
    return bytes;
}

Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(AlphaPowers, AreRepeatedDoublingReducedByTheFieldPolynomial) {
    std::uint8_t expected = 1;
    // Runs one step past the 255 distinct powers, so entry 255 has to wrap round to the value of
    // entry 0.
    for (int i = 0; i < 256; ++i, expected = reference::Multiply(expected, 2))
        EXPECT_EQ(AlphaPowers[i], expected) << "alpha^" << i;
    EXPECT_EQ(AlphaPowers[255], 1);
}

TEST(AlphaLogs, InvertThePowersAndNameEveryNonZeroElementOnce) {
    // Zero has no logarithm. Its entry equals that of 1, so code using this table must test for
    // zero first or it would treat 0 as 1.
    EXPECT_EQ(AlphaLogs[0], 0);
    std::set<int> exponents;
    for (int v = 1; v < 256; ++v) {
        EXPECT_LT(AlphaLogs[v], 255) << v;
        EXPECT_EQ(AlphaPowers[AlphaLogs[v]], v) << v;
        exponents.insert(AlphaLogs[v]);
    }
    // 255 different values below 255 leave no exponent out, so the logs are a one-to-one map.
    EXPECT_EQ(exponents.size(), 255u);
}

TEST(GeneratorTable, HoldsPolynomialsForExactlyTheListedCounts) {
    for (int n = 0; n <= GENERATOR_LIMIT; ++n) {
        const GeneratorPolynomial& entry = GeneratorTable[n];
        if (FilledCounts.count(n)) {
            EXPECT_EQ(entry.degree, n);
            continue;
        }
        // Degree 0 marks a count without a polynomial.
        EXPECT_EQ(entry.degree, 0) << n;
        for (std::uint8_t e : entry.exponents) EXPECT_EQ(e, 0) << n;
    }
}

TEST(GeneratorTable, EntriesAreTheProductOfTheRootFactors) {
    // After step n this holds the product of (x + alpha^i) for i from 0 to n - 1; in this field
    // plus and minus are the same. From {1}, the root 1 gives {1, 1}, then the root 2 gives {1, 3,
    // 2}.
    Bytes product = {1};  // highest degree first
    for (int n = 1; n <= GENERATOR_LIMIT; ++n) {
        const std::uint8_t root = reference::Power(n - 1);
        product.push_back(0);
        // Appending 0 multiplied by x; this adds root times the old product. It runs downwards so
        // that product[k - 1] still has its old value when it is read.
        for (size_t k = product.size() - 1; k >= 1; --k) product[k] ^= reference::Multiply(product[k - 1], root);
        // Skips only the comparison: the product must still grow through unlisted counts, since
        // each step builds on the one before.
        if (!FilledCounts.count(n)) continue;
        SCOPED_TRACE(testing::Message() << "n = " << n);
        for (int j = 0; j < n; ++j) {
            // The table stores exponents, and a zero coefficient would have none. The leading 1 is
            // not stored, hence the shift from j to j + 1.
            ASSERT_NE(product[j + 1], 0) << "coefficient " << j;
            EXPECT_EQ(reference::Power(GeneratorTable[n].exponents[j]), product[j + 1]) << "coefficient " << j;
        }
    }
    // A literal anchor that does not depend on the loop. The last exponent is that of the product
    // of all roots: 0 + 1 + ... + 6 = 21.
    const Bytes seven(GeneratorTable[7].exponents, GeneratorTable[7].exponents + 7);
    EXPECT_EQ(seven, (Bytes{87, 229, 146, 149, 238, 102, 21}));
}

// One block of each code, alone in its sequence: the cases below run every code this
// processor has.
TEST(OneBlockEcc, GivesTheKnownCodewordsOfTheEightDigitBlock) {
    const int eccCount = static_cast<int>(digits::EccCodewords.size());
    for (EccCode code : AvailableCodes())
        EXPECT_EQ(Ecc(digits::DataCodewords, eccCount, code), digits::EccCodewords) << static_cast<int>(code);
}

TEST(OneBlockEcc, AllZeroDataGivesAllZeroCodewords) {
    for (EccCode code : AvailableCodes())
        for (int eccCount : {7, 18, 30})
            for (int dataCount : {1, 19, BLOCK_LIMIT - eccCount})
                EXPECT_EQ(Ecc(Bytes(static_cast<size_t>(dataCount), 0), eccCount, code), Bytes(eccCount, 0))
                    << dataCount << " + " << eccCount << " code " << static_cast<int>(code);
}

TEST(OneBlockEcc, ALeadingZeroChangesNothing) {
    std::mt19937 rng(7);
    for (EccCode code : AvailableCodes())
        for (int eccCount : {7, 10, 22, 30}) {
            // Zeros in front leave the polynomial's value unchanged but make the block 41 or 43
            // codewords long instead of 40, so the same answer must come out of different lengths.
            const Bytes data = RandomBytes(rng, 40);
            EXPECT_EQ(Ecc(Concat({0}, data), eccCount, code), Ecc(data, eccCount, code)) << eccCount;
            EXPECT_EQ(Ecc(Concat({0, 0, 0}, data), eccCount, code), Ecc(data, eccCount, code)) << eccCount;
        }
}

TEST(OneBlockEcc, ASingleOneGivesTheGeneratorCoefficients) {
    for (EccCode code : AvailableCodes())
        for (int n : BlockEccCounts()) {
            // The data 1 stands for x^n, whose remainder is the generator without its leading
            // term.
            const Bytes ecc = Ecc({1}, n, code);
            for (int j = 0; j < n; ++j)
                EXPECT_EQ(ecc[j], AlphaPowers[GeneratorTable[n].exponents[j]])
                    << "n " << n << " j " << j << " code " << static_cast<int>(code);
        }
}

// The data lengths the version table pairs with each error correction count.
std::map<int, std::set<int>> TableBlockLengths() {
    std::map<int, std::set<int>> lengths;
    for (int v = VERSION_MIN; v <= VERSION_MAX; ++v)
        for (int level = 0; level < LEVEL_COUNT; ++level)
            for (const BlockGroup& g : {VersionTable[v].firstGroup[level], VersionTable[v].secondGroup[level]})
                if (g.blockCount > 0)
                    lengths[g.codewordsPerBlock - g.dataCodewordsPerBlock].insert(g.dataCodewordsPerBlock);
    return lengths;
}

TEST(OneBlockEcc, EveryCodewordVanishesAtTheGeneratorRoots) {
    const std::map<int, std::set<int>> tableLengths = TableBlockLengths();
    // The loop below visits only BlockEccCounts, so a table count outside that set would otherwise
    // go untested without notice.
    for (const auto& entry : tableLengths) EXPECT_TRUE(BlockEccCounts().count(entry.first)) << entry.first;
    std::mt19937 rng(2024);
    for (int eccCount : BlockEccCounts()) {
        std::set<int> lengths = {1, 2, BLOCK_LIMIT - eccCount};
        if (tableLengths.count(eccCount))
            lengths.insert(tableLengths.at(eccCount).begin(), tableLengths.at(eccCount).end());
        for (int dataCount : lengths)
            for (int trial = 0; trial < 3; ++trial) {
                const Bytes data = RandomBytes(rng, dataCount);
                // Data followed by its remainder is a multiple of the generator, so it is zero at
                // each root. Only the default code, WORDS, runs here; the comparison with the
                // shifting form covers the others.
                ASSERT_TRUE(reference::VanishesAtGeneratorRoots(Concat(data, Ecc(data, eccCount)), eccCount))
                    << dataCount << " data codewords, " << eccCount << " error correction codewords";
            }
    }
}

// Uniform bytes, bytes that are mostly 0 (passes with a zero leading coefficient), and bytes
// drawn from the extremes 0, 1, 0x0F, 0x10, 0x80 and 0xFF.
Bytes MixedBytes(std::mt19937& rng, int count, int kind) {
    static const std::uint8_t extremes[] = {0, 1, 0x0F, 0x10, 0x80, 0xFF};
    Bytes bytes = RandomBytes(rng, count);
    std::uniform_int_distribution<int> pick(0, 5);
    for (auto& b : bytes) {
        // Keeps a byte on one draw in six and clears the rest.
        if (kind == 1 && pick(rng) != 0) b = 0;
        if (kind == 2) b = extremes[pick(rng)];
    }
    return bytes;
}

// Each code against the shifting form on every length a block can have, beyond those of the
// version table; Ecc checks that nothing past the block is written.
TEST(OneBlockEcc, MatchesTheShiftingFormOnEveryBlockLength) {
    std::mt19937 rng(31337);
    for (EccCode code : AvailableCodes())
        for (int eccCount : BlockEccCounts())
            for (int dataCount = 1; dataCount <= BLOCK_LIMIT - eccCount; ++dataCount)
                for (int kind = 0; kind < 3; ++kind) {
                    const Bytes data = MixedBytes(rng, dataCount, kind);
                    ASSERT_EQ(Ecc(data, eccCount, code), LiteralEcc(data, eccCount))
                        << dataCount << " data, " << eccCount << " error correction, kind " << kind << ", code "
                        << static_cast<int>(code);
                }
}

// The reference form itself is a true remainder, so the comparison above cannot pass on a shared fault.
TEST(ShiftingForm, GivesTrueRemainders) {
    std::mt19937 rng(99);
    for (int eccCount : FilledCounts)
        for (int dataCount : {1, 17, BLOCK_LIMIT - eccCount}) {
            const Bytes data = RandomBytes(rng, dataCount);
            std::array<std::uint8_t, BLOCK_LIMIT> block{};
            std::copy(data.begin(), data.end(), block.begin());
            reference::ComputeEccBytes(block.data(), dataCount, eccCount);
            const Bytes ecc(block.begin(), block.begin() + eccCount);
            EXPECT_TRUE(reference::VanishesAtGeneratorRoots(Concat(data, ecc), eccCount))
                << dataCount << " + " << eccCount;
            // Each pass moves a zero in from the end, so after dataCount passes nothing of the
            // data may remain behind the remainder.
            for (int i = eccCount; i < BLOCK_LIMIT; ++i) ASSERT_EQ(block[i], 0) << "position " << i;
        }
}

#ifndef NDEBUG
// The sequence builder only asks for counts with a generator, at most BLOCK_ECC_LIMIT, and blocks
// with data; any other call stops rather than being skipped.
TEST(OneBlockEccDeathTest, AssertsACountWithAGeneratorAndABlockWithData) {
    std::uint8_t sequence[CODEWORD_LIMIT]{};
    // 8 has no generator. Below, 32 has one but exceeds the block limit, then come a block without
    // data and a call without blocks. The empty pattern accepts any message.
    EXPECT_DEATH(ComputeInterleavedEcc(EccCode::WORDS, InterleavedBlocks{1, 1, 16, 8}, sequence), "");
    EXPECT_DEATH(ComputeInterleavedEcc(EccCode::WORDS, InterleavedBlocks{1, 1, 16, 32}, sequence), "");
    EXPECT_DEATH(ComputeInterleavedEcc(EccCode::WORDS, InterleavedBlocks{1, 1, 0, 10}, sequence), "");
    EXPECT_DEATH(ComputeInterleavedEcc(EccCode::WORDS, InterleavedBlocks{0, 0, 16, 10}, sequence), "");
}
#endif

}  // namespace
}  // namespace zel
