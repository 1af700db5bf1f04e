#include "ecc/codeword_sequence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <random>
#include <vector>

#include "data/bit_stream.h"
#include "reference/codeword_sequence.h"
#include "reference/gf256.h"
#include "support/digits_example.h"
#include "version_table.h"

namespace zel {
namespace {

namespace digits = zel::test::digits_example;

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t UNTOUCHED = 0xA5;

struct Block {
    int first;  // index of its first data codeword in the data buffer
    int dataCount;
    int eccCount;
};

std::vector<Block> Blocks(int version, int level) {
    std::vector<Block> blocks;
    int first = 0;
    for (const BlockGroup& g : {VersionTable[version].firstGroup[level], VersionTable[version].secondGroup[level]})
        for (int k = 0; k < g.blockCount; ++k, first += g.dataCodewordsPerBlock)
            blocks.push_back({first, g.dataCodewordsPerBlock, g.codewordsPerBlock - g.dataCodewordsPerBlock});
    return blocks;
}

int DataCount(int version, int level) { return VersionTable[version].dataCodewordCount[level]; }
int TotalCount(int version) { return VersionTable[version].codewordCount; }

// The interleaved order read the plain way: codeword 0 of every block in block order,
// then codeword 1 of every block that has one, and so on. Each entry is an index into the data.
std::vector<int> RoundRobinDataOrder(const std::vector<Block>& blocks) {
    std::vector<int> order;
    int longest = 0;
    for (const Block& b : blocks) longest = std::max(longest, b.dataCount);
    for (int i = 0; i < longest; ++i)
        for (const Block& b : blocks)
            if (i < b.dataCount) order.push_back(b.first + i);
    return order;
}

// The sequence position of error correction codeword j of each block, in the same plain order.
std::vector<std::vector<int>> RoundRobinEccPositions(const std::vector<Block>& blocks, int dataCount) {
    std::vector<std::vector<int>> positions(blocks.size());
    int next = dataCount;
    for (int j = 0; j < blocks.front().eccCount; ++j)
        for (size_t b = 0; b < blocks.size(); ++b) positions[b].push_back(next++);
    return positions;
}

// Hands the builder a sequence as the driver does, the count set and the version's total of
// bytes cleared, with the bytes past them marked so that a stray write shows. The block
// scratch starts marked too: the builder must not depend on what it held. With a code, the
// error correction is computed with it rather than with the builder's choice.
void Build(const std::uint8_t* data, int version, int level, CodewordSequence& codewords,
           std::optional<EccCode> code = std::nullopt) {
    std::memset(codewords.bytes, UNTOUCHED, sizeof codewords.bytes);
    codewords.count = TotalCount(version);
    std::memset(codewords.bytes, 0, static_cast<size_t>(TotalCount(version)));
    std::uint8_t blockScratch[BLOCK_LIMIT];
    std::memset(blockScratch, UNTOUCHED, sizeof blockScratch);
    if (code) BuildCodewordSequenceWith(*code, data, version, level, codewords);
    else BuildCodewordSequence(data, version, level, codewords, blockScratch);
}

Bytes Sequence(const CodewordSequence& codewords, int from, int to) {
    return Bytes(codewords.bytes + from, codewords.bytes + to);
}

Bytes RandomBytes(std::mt19937& rng, int count) {
    std::uniform_int_distribution<int> byte(0, 255);
    Bytes bytes(static_cast<size_t>(count));
    for (auto& b : bytes) b = static_cast<std::uint8_t>(byte(rng));
    return bytes;
}

// Every block taken back out of the sequence: its data as in `data`, its error correction
// a true remainder; nothing past the version's total written.
void ExpectEveryBlockRecovered(int version, int level, const std::uint8_t* data, const CodewordSequence& codewords) {
    const std::vector<Block> blocks = Blocks(version, level);
    const int dataCount = DataCount(version, level);
    const std::vector<int> dataOrder = RoundRobinDataOrder(blocks);
    const std::vector<std::vector<int>> eccPositions = RoundRobinEccPositions(blocks, dataCount);
    ASSERT_EQ(static_cast<int>(dataOrder.size()), dataCount);
    ASSERT_EQ(eccPositions.back().back(), TotalCount(version) - 1);
    for (int p = 0; p < dataCount; ++p) ASSERT_EQ(codewords.bytes[p], data[dataOrder[p]]) << p;
    for (size_t b = 0; b < blocks.size(); ++b) {
        Bytes codeword(data + blocks[b].first, data + blocks[b].first + blocks[b].dataCount);
        for (int p : eccPositions[b]) codeword.push_back(codewords.bytes[p]);
        ASSERT_TRUE(reference::VanishesAtGeneratorRoots(codeword, blocks[b].eccCount)) << "block " << b;
    }
    for (int p = TotalCount(version); p < CODEWORD_LIMIT; ++p) ASSERT_EQ(codewords.bytes[p], UNTOUCHED) << p;
    EXPECT_EQ(codewords.count, TotalCount(version));
}

TEST(BuildCodewordSequence, VersionOneIsTheDataThenTheBlocksCorrection) {
    std::mt19937 rng(1);
    for (int level = 0; level < LEVEL_COUNT; ++level) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        const int dataCount = DataCount(1, level);
        const Bytes data = RandomBytes(rng, dataCount);
        CodewordSequence codewords{};
        Build(data.data(), 1, level, codewords);
        EXPECT_EQ(Sequence(codewords, 0, dataCount), data);
        Bytes codeword = data;
        const Bytes ecc = Sequence(codewords, dataCount, 26);
        codeword.insert(codeword.end(), ecc.begin(), ecc.end());
        EXPECT_TRUE(reference::VanishesAtGeneratorRoots(codeword, 26 - dataCount));
        EXPECT_EQ(codewords.bytes[26], UNTOUCHED);
    }
}

// The driver's own steps for 01234567 at level M: terminator, pad codewords, sequence.
TEST(BuildCodewordSequence, TheEightDigitSymbolThroughTheDriverSteps) {
    DataBitBuffer data{};
    std::copy(digits::Stream.begin(), digits::Stream.end(), data.bytes);
    data.bitCount = digits::STREAM_BITS;
    const int capacity = DataCount(digits::VERSION, digits::LEVEL);
    ASSERT_EQ(capacity, static_cast<int>(digits::DataCodewords.size()));
    CompleteDataCodewords(data, capacity);
    EXPECT_EQ(Bytes(data.bytes, data.bytes + capacity), digits::DataCodewords);
    CodewordSequence codewords{};
    Build(data.bytes, digits::VERSION, digits::LEVEL, codewords);
    EXPECT_EQ(Sequence(codewords, 0, TotalCount(digits::VERSION)), digits::Codewords);
}

TEST(BuildCodewordSequence, VersionFiveQInterleavesFourBlocksOfTwoLengths) {
    Bytes data(62);
    for (int i = 0; i < 62; ++i) data[i] = static_cast<std::uint8_t>(i + 1);
    CodewordSequence codewords{};
    Build(data.data(), 5, 2, codewords);
    const std::uint8_t* out = codewords.bytes;
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(out[4 * i], data[i]) << "block 0 codeword " << i;
        EXPECT_EQ(out[1 + 4 * i], data[15 + i]) << "block 1 codeword " << i;
        EXPECT_EQ(out[2 + 4 * i], data[30 + i]) << "block 2 codeword " << i;
        EXPECT_EQ(out[3 + 4 * i], data[46 + i]) << "block 3 codeword " << i;
    }
    EXPECT_EQ(out[60], data[45]);
    EXPECT_EQ(out[61], data[61]);
    const int firsts[4] = {0, 15, 30, 46};
    for (int b = 0; b < 4; ++b) {
        Bytes codeword(data.begin() + firsts[b], data.begin() + firsts[b] + (b < 2 ? 15 : 16));
        for (int j = 0; j < 18; ++j) codeword.push_back(out[62 + b + 4 * j]);
        EXPECT_TRUE(reference::VanishesAtGeneratorRoots(codeword, 18)) << "block " << b;
    }
    EXPECT_EQ(out[134], UNTOUCHED);
}

TEST(BuildCodewordSequence, VersionFortyLPutsTheExtraDataCodewordsBeforeTheCorrection) {
    std::mt19937 rng(40);
    const Bytes data = RandomBytes(rng, 2956);
    CodewordSequence codewords{};
    Build(data.data(), 40, 0, codewords);
    const std::uint8_t* out = codewords.bytes;
    for (int k = 0; k < 6; ++k) EXPECT_EQ(out[2950 + k], data[19 * 118 + k * 119 + 118]) << "long block " << k;
    for (int b = 0; b < 25; ++b) {
        const int first = b < 19 ? b * 118 : 19 * 118 + (b - 19) * 119;
        const int dataCount = b < 19 ? 118 : 119;
        Bytes codeword(data.begin() + first, data.begin() + first + dataCount);
        for (int i = 0; i < 118; ++i) ASSERT_EQ(out[b + 25 * i], codeword[i]) << "block " << b << " codeword " << i;
        for (int j = 0; j < 30; ++j) codeword.push_back(out[2956 + b + 25 * j]);
        EXPECT_TRUE(reference::VanishesAtGeneratorRoots(codeword, 30)) << "block " << b;
    }
}

// Two builds whose data codewords are the low and the high byte of their own index name the
// source of every data position exactly.
TEST(BuildCodewordSequence, EveryDataCodewordLandsOnceWhereTheInterleavingRuleSays) {
    for (int version = VERSION_MIN; version <= VERSION_MAX; ++version)
        for (int level = 0; level < LEVEL_COUNT; ++level) {
            SCOPED_TRACE(testing::Message() << "version " << version << " level " << level);
            const int dataCount = DataCount(version, level);
            Bytes low(static_cast<size_t>(dataCount)), high(static_cast<size_t>(dataCount));
            for (int i = 0; i < dataCount; ++i) {
                low[i] = static_cast<std::uint8_t>(i & 0xFF);
                high[i] = static_cast<std::uint8_t>(i >> 8);
            }
            CodewordSequence codewords{};
            Build(low.data(), version, level, codewords);
            const Bytes lowOut = Sequence(codewords, 0, dataCount);
            Build(high.data(), version, level, codewords);
            const Bytes highOut = Sequence(codewords, 0, dataCount);

            const std::vector<int> want = RoundRobinDataOrder(Blocks(version, level));
            std::vector<int> seen(static_cast<size_t>(dataCount), 0);
            for (int p = 0; p < dataCount; ++p) {
                const int source = lowOut[p] | highOut[p] << 8;
                ASSERT_LT(source, dataCount) << "position " << p;
                ++seen[source];
                ASSERT_EQ(source, want[p]) << "position " << p;
            }
            EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), dataCount);
        }
}

// The driver's steps on a stream of random length at every version and level.
TEST(BuildCodewordSequence, EveryVersionAndLevelThroughTheDriverSteps) {
    std::mt19937 rng(18004);
    for (int version = VERSION_MIN; version <= VERSION_MAX; ++version)
        for (int level = 0; level < LEVEL_COUNT; ++level) {
            SCOPED_TRACE(testing::Message() << "version " << version << " level " << level);
            const int dataCount = DataCount(version, level);
            const int bitCount = std::uniform_int_distribution<int>(1, 8 * dataCount)(rng);
            Bytes stream = RandomBytes(rng, (bitCount + 7) / 8);
            if (bitCount % 8) stream.back() &= static_cast<std::uint8_t>(0xFF00 >> (bitCount % 8));
            DataBitBuffer data{};
            std::copy(stream.begin(), stream.end(), data.bytes);
            data.bitCount = bitCount;
            CompleteDataCodewords(data, dataCount);
            CodewordSequence codewords{};
            Build(data.bytes, version, level, codewords);
            ExpectEveryBlockRecovered(version, level, data.bytes, codewords);
            if (HasFatalFailure()) return;
        }
}

// The builder's choice and every code this processor runs.
std::vector<std::optional<EccCode>> CodesToRun() {
    std::vector<std::optional<EccCode>> codes = {std::nullopt};
    for (EccCode code : {EccCode::WORDS, EccCode::LANES_16, EccCode::LANES_32, EccCode::AFFINE_LANES,
                         EccCode::AFFINE_SUMS, EccCode::SHUFFLE_SUMS})
        if (EccCodeAvailable(code)) codes.push_back(code);
    return codes;
}

// The whole sequence, byte for byte, against the literal form, for every version and level and
// every code: random data, and data that is mostly 0 so that many passes meet a zero leading
// coefficient. The bytes past the version's total must stay as they were.
TEST(BuildCodewordSequence, MatchesTheReferenceFormForEveryVersionAndLevel) {
    EXPECT_TRUE(EccCodeAvailable(EccCode::WORDS));
    std::mt19937 rng(4096);
    for (const std::optional<EccCode> code : CodesToRun())
        for (int version = VERSION_MIN; version <= VERSION_MAX; ++version)
            for (int level = 0; level < LEVEL_COUNT; ++level)
                for (int sparse = 0; sparse < 2; ++sparse) {
                    SCOPED_TRACE(testing::Message() << "code " << (code ? static_cast<int>(*code) : -1) << " version "
                                                    << version << " level " << level << " sparse " << sparse);
                    Bytes data = RandomBytes(rng, DataCount(version, level));
                    if (sparse)
                        for (auto& b : data) b = rng() % 4 == 0 ? b : 0;
                    Bytes want(CODEWORD_LIMIT, UNTOUCHED);
                    reference::BuildCodewordSequence(version, level, data.data(), want.data());
                    CodewordSequence codewords{};
                    Build(data.data(), version, level, codewords, code);
                    ASSERT_EQ(Sequence(codewords, 0, CODEWORD_LIMIT), want);
                }
}

#if defined(__x86_64__)
// The lane codes are built into every x86 build and offered exactly where the processor has
// their instructions.
TEST(EccCodeAvailable, TheProcessorsCodesAreTheOnesItReports) {
    EXPECT_EQ(EccCodeAvailable(EccCode::LANES_16), __builtin_cpu_supports("ssse3") != 0);
    for (EccCode code : {EccCode::LANES_32, EccCode::SHUFFLE_SUMS})
        EXPECT_EQ(EccCodeAvailable(code), __builtin_cpu_supports("avx2") != 0);
    for (EccCode code : {EccCode::AFFINE_LANES, EccCode::AFFINE_SUMS, EccCode::SHUFFLE_SUMS})
        EXPECT_EQ(EccCodeAvailable(code), __builtin_cpu_supports("avx2") != 0 && __builtin_cpu_supports("gfni") != 0);
}
#endif

#ifndef NDEBUG
// The driver checks the version and level and sets the count; a call without them stops.
TEST(BuildCodewordSequenceDeathTest, AssertsAVersionAndLevelWithBlocksAndTheirCount) {
    const Bytes data(static_cast<size_t>(DataCount(VERSION_MAX, 0)), 0);
    CodewordSequence codewords{};
    std::uint8_t blockScratch[BLOCK_LIMIT]{};
    codewords.count = TotalCount(1);
    EXPECT_DEATH(BuildCodewordSequence(data.data(), 0, 1, codewords, blockScratch), "");
    EXPECT_DEATH(BuildCodewordSequence(data.data(), 1, LEVEL_COUNT, codewords, blockScratch), "");
    codewords.count = 0;  // not yet set to the version's total
    EXPECT_DEATH(BuildCodewordSequence(data.data(), 1, 1, codewords, blockScratch), "");
}
#endif

}  // namespace
}  // namespace zel
