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

const std::set<int> FilledCounts = {7,  10, 13, 15, 16, 17, 18, 20, 22, 24, 26, 28, 30, 32, 34, 36,
                                    38, 40, 42, 44, 46, 48, 50, 52, 54, 56, 58, 60, 62, 64, 66, 68};

// Runs the encoder on a 153-byte block and returns its error correction codewords,
// checking that everything after them was left 0.
Bytes Ecc(const Bytes& data, int eccCount) {
    std::array<std::uint8_t, BLOCK_LIMIT> block{};
    std::copy(data.begin(), data.end(), block.begin());
    ComputeEccBytes(block.data(), static_cast<std::int32_t>(data.size()), eccCount);
    for (int i = eccCount; i < BLOCK_LIMIT; ++i) EXPECT_EQ(block[i], 0) << "position " << i;
    return Bytes(block.begin(), block.begin() + eccCount);
}

Bytes RandomBytes(std::mt19937& rng, int count) {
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
    for (int i = 0; i < 256; ++i, expected = reference::Multiply(expected, 2))
        EXPECT_EQ(AlphaPowers[i], expected) << "alpha^" << i;
    EXPECT_EQ(AlphaPowers[255], 1);
}

TEST(AlphaLogs, InvertThePowersAndNameEveryNonZeroElementOnce) {
    EXPECT_EQ(AlphaLogs[0], 0);
    std::set<int> exponents;
    for (int v = 1; v < 256; ++v) {
        EXPECT_LT(AlphaLogs[v], 255) << v;
        EXPECT_EQ(AlphaPowers[AlphaLogs[v]], v) << v;
        exponents.insert(AlphaLogs[v]);
    }
    EXPECT_EQ(exponents.size(), 255u);
}

TEST(GeneratorTable, HoldsPolynomialsForExactlyTheListedCounts) {
    for (int n = 0; n <= GENERATOR_LIMIT; ++n) {
        const GeneratorPolynomial& entry = GeneratorTable[n];
        if (FilledCounts.count(n)) {
            EXPECT_EQ(entry.degree, n);
            continue;
        }
        EXPECT_EQ(entry.degree, 0) << n;
        for (std::uint8_t e : entry.exponents) EXPECT_EQ(e, 0) << n;
    }
}

TEST(GeneratorTable, EntriesAreTheProductOfTheRootFactors) {
    Bytes product = {1};  // highest degree first
    for (int n = 1; n <= GENERATOR_LIMIT; ++n) {
        const std::uint8_t root = reference::Power(n - 1);
        product.push_back(0);
        for (size_t k = product.size() - 1; k >= 1; --k) product[k] ^= reference::Multiply(product[k - 1], root);
        if (!FilledCounts.count(n)) continue;
        SCOPED_TRACE(testing::Message() << "n = " << n);
        for (int j = 0; j < n; ++j) {
            ASSERT_NE(product[j + 1], 0) << "coefficient " << j;
            EXPECT_EQ(reference::Power(GeneratorTable[n].exponents[j]), product[j + 1]) << "coefficient " << j;
        }
    }
    const Bytes seven(GeneratorTable[7].exponents, GeneratorTable[7].exponents + 7);
    EXPECT_EQ(seven, (Bytes{87, 229, 146, 149, 238, 102, 21}));
}

TEST(ComputeEccBytes, GivesTheKnownCodewordsOfTheEightDigitBlock) {
    const int eccCount = static_cast<int>(digits::EccCodewords.size());
    EXPECT_EQ(Ecc(digits::DataCodewords, eccCount), digits::EccCodewords);
}

TEST(ComputeEccBytes, AllZeroDataGivesAllZeroCodewords) {
    for (int eccCount : {7, 18, 30, 68})
        for (int dataCount : {1, 19, BLOCK_LIMIT - eccCount})
            EXPECT_EQ(Ecc(Bytes(static_cast<size_t>(dataCount), 0), eccCount), Bytes(eccCount, 0))
                << dataCount << " + " << eccCount;
}

TEST(ComputeEccBytes, ALeadingZeroChangesNothing) {
    std::mt19937 rng(7);
    for (int eccCount : {7, 10, 22, 30}) {
        const Bytes data = RandomBytes(rng, 40);
        EXPECT_EQ(Ecc(Concat({0}, data), eccCount), Ecc(data, eccCount)) << eccCount;
        EXPECT_EQ(Ecc(Concat({0, 0, 0}, data), eccCount), Ecc(data, eccCount)) << eccCount;
    }
}

TEST(ComputeEccBytes, ASingleOneGivesTheGeneratorCoefficients) {
    for (int n : FilledCounts) {
        const Bytes ecc = Ecc({1}, n);
        for (int j = 0; j < n; ++j)
            EXPECT_EQ(ecc[j], AlphaPowers[GeneratorTable[n].exponents[j]]) << "n " << n << " j " << j;
    }
}

TEST(ComputeEccBytes, TheLargestBlockFillsAllOfBlockScratch) {
    std::mt19937 rng(123);
    const Bytes data = RandomBytes(rng, 123);
    std::uint8_t scratch[BLOCK_LIMIT]{};
    std::copy(data.begin(), data.end(), scratch);
    ComputeEccBytes(scratch, 123, 30);
    const Bytes ecc(scratch, scratch + 30);
    EXPECT_TRUE(reference::VanishesAtGeneratorRoots(Concat(data, ecc), 30));
    for (int i = 30; i < BLOCK_LIMIT; ++i) EXPECT_EQ(scratch[i], 0) << "position " << i;
}

// The last position of the block only feeds the shifts: a marker put there (which a real
// call never has) survives the call.
TEST(ComputeEccBytes, NeverWritesTheLastPositionOfTheBlock) {
    std::array<std::uint8_t, BLOCK_LIMIT> block{};
    block[0] = 1;
    block[1] = 200;
    block[BLOCK_LIMIT - 1] = 0xA5;
    ComputeEccBytes(block.data(), 123, 30);
    EXPECT_EQ(block[BLOCK_LIMIT - 1], 0xA5);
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

TEST(ComputeEccBytes, EveryCodewordVanishesAtTheGeneratorRoots) {
    const std::map<int, std::set<int>> tableLengths = TableBlockLengths();
    for (const auto& entry : tableLengths) EXPECT_TRUE(FilledCounts.count(entry.first)) << entry.first;
    std::mt19937 rng(2024);
    for (int eccCount : FilledCounts) {
        std::set<int> lengths = {1, 2, BLOCK_LIMIT - eccCount};
        if (tableLengths.count(eccCount))
            lengths.insert(tableLengths.at(eccCount).begin(), tableLengths.at(eccCount).end());
        for (int dataCount : lengths)
            for (int trial = 0; trial < 3; ++trial) {
                const Bytes data = RandomBytes(rng, dataCount);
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
        if (kind == 1 && pick(rng) != 0) b = 0;
        if (kind == 2) b = extremes[pick(rng)];
    }
    return bytes;
}

// The fast form against the shifting one on every length a block can have, with the block at
// every offset within a machine word and guard bytes around it: every byte of the area agrees.
TEST(ComputeEccBytes, MatchesTheShiftingFormOnEveryBlockLength) {
    constexpr int GUARD = 24;
    std::mt19937 rng(31337);
    for (int eccCount : FilledCounts)
        for (int dataCount = 1; dataCount <= BLOCK_LIMIT - eccCount; ++dataCount)
            for (int kind = 0; kind < 3; ++kind) {
                const Bytes data = MixedBytes(rng, dataCount, kind);
                const int offset = (dataCount + kind) % 8;
                std::array<std::uint8_t, GUARD + BLOCK_LIMIT + GUARD> fast;
                fast.fill(0x5A);
                std::fill_n(fast.begin() + GUARD + offset, BLOCK_LIMIT, 0);
                std::copy(data.begin(), data.end(), fast.begin() + GUARD + offset);
                auto literal = fast;
                ComputeEccBytes(fast.data() + GUARD + offset, dataCount, eccCount);
                reference::ComputeEccBytes(literal.data() + GUARD + offset, dataCount, eccCount);
                ASSERT_EQ(fast, literal) << dataCount << " data, " << eccCount << " error correction, kind " << kind;
            }
}

// The reference form itself is a true remainder, so the comparison above cannot pass on a shared fault.
TEST(ComputeEccBytes, TheShiftingFormGivesTrueRemainders) {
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
            for (int i = eccCount; i < BLOCK_LIMIT; ++i) ASSERT_EQ(block[i], 0) << "position " << i;
        }
}

// Byte j of a row of products, read out of its words.
std::uint8_t RowByte(const std::uint64_t* row, int j) { return static_cast<std::uint8_t>(row[j / 8] >> (8 * (j % 8))); }

TEST(GeneratorProducts, HoldEveryNibbleValueTimesEveryCoefficient) {
    for (int n : FilledCounts) {
        SCOPED_TRACE(testing::Message() << "n = " << n);
        GeneratorProducts products;
        BuildGeneratorProducts(products, n);
        ASSERT_EQ(products.eccCount, n);
        ASSERT_EQ(products.wordCount, (n + 7) / 8);
        ASSERT_LE(products.wordCount, PRODUCT_WORDS);
        Bytes coefficients(static_cast<size_t>(8 * products.wordCount), 0);
        for (int j = 0; j < n; ++j) coefficients[j] = reference::Power(GeneratorTable[n].exponents[j]);
        for (int k = 0; k < 16; ++k)
            for (int j = 0; j < 8 * products.wordCount; ++j) {
                const std::uint8_t low = reference::Multiply(static_cast<std::uint8_t>(k), coefficients[j]);
                const std::uint8_t high = reference::Multiply(static_cast<std::uint8_t>(16 * k), coefficients[j]);
                ASSERT_EQ(RowByte(products.low[k], j), low) << "low " << k << " byte " << j;
                ASSERT_EQ(RowByte(products.high[k], j), high) << "high " << k << " byte " << j;
            }
    }
}

// One table for many blocks of one count, as all blocks of a symbol share it.
TEST(GeneratorProducts, OneTableServesBlocksOfEveryLength) {
    std::mt19937 rng(5);
    for (int n : {7, 18, 30, 68}) {
        GeneratorProducts products;
        BuildGeneratorProducts(products, n);
        for (int dataCount = BLOCK_LIMIT - n; dataCount >= 1; dataCount -= 7) {
            const Bytes data = RandomBytes(rng, dataCount);
            std::array<std::uint8_t, BLOCK_LIMIT> fast{}, literal{};
            std::copy(data.begin(), data.end(), fast.begin());
            std::copy(data.begin(), data.end(), literal.begin());
            ComputeEccBytesWith(products, fast.data(), dataCount);
            reference::ComputeEccBytes(literal.data(), dataCount, n);
            ASSERT_EQ(fast, literal) << dataCount << " data, " << n << " error correction";
        }
    }
}

#ifndef NDEBUG
// The sequence builder only asks for counts with a generator and blocks that fit the scratch;
// any other call stops rather than being skipped.
TEST(ComputeEccBytesDeathTest, AssertsACountWithAGeneratorAndABlockThatFits) {
    std::array<std::uint8_t, BLOCK_LIMIT> block{};
    EXPECT_DEATH(ComputeEccBytes(block.data(), 16, 8), "");
    EXPECT_DEATH(ComputeEccBytes(block.data(), BLOCK_LIMIT - 30 + 1, 30), "");
    EXPECT_DEATH(ComputeEccBytes(block.data(), 0, 10), "");
    GeneratorProducts products;
    EXPECT_DEATH(BuildGeneratorProducts(products, GENERATOR_LIMIT + 1), "");
}
#endif

}  // namespace
}  // namespace zel
