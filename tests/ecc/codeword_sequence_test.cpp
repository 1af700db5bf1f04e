#include "ecc/codeword_sequence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "ecc/gf256_reference.h"
#include "ecc/reed_solomon_reference.h"
#include "ecc/version_table.h"
#include "interface/encode_driver.h"
#include "interface/encoder_state.h"
#include "state_reset.h"

namespace zel {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kUntouched = 0xA5;

struct Block {
    int first;  // index of its first data codeword in dataBits
    int dataCount;
    int eccCount;
};

std::vector<Block> Blocks(int version, int level) {
    std::vector<Block> blocks;
    int first = 0;
    for (const BlockGroup& g :
         {VersionTable[version].firstGroup[level], VersionTable[version].secondGroup[level]})
        for (int k = 0; k < g.blockCount; ++k, first += g.dataCodewordsPerBlock)
            blocks.push_back({first, g.dataCodewordsPerBlock, g.codewordsPerBlock - g.dataCodewordsPerBlock});
    return blocks;
}

int DataCount(int version, int level) { return VersionTable[version].dataCodewordCount[level]; }
int TotalCount(int version) { return VersionTable[version].codewordCount; }

// The interleaved order read the plain way: codeword 0 of every block in block order,
// then codeword 1 of every block that has one, and so on. Each entry is an index into dataBits.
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

// Fills the state as the encode driver leaves it before the sequence is built, with the
// bytes past the version's total marked so that a stray write shows.
void PrepareState(int version, int level, const Bytes& dataCodewords) {
    ResetEncoderState();
    encoderState.version = version;
    encoderState.level = level;
    std::copy(dataCodewords.begin(), dataCodewords.end(), encoderState.dataBits.bytes);
    encoderState.dataBits.bitCount = 8 * static_cast<std::int32_t>(dataCodewords.size());
    std::memset(encoderState.codewords.bytes, kUntouched, sizeof encoderState.codewords.bytes);
    encoderState.codewords.count = TotalCount(version);
    std::memset(encoderState.codewords.bytes, 0, static_cast<size_t>(TotalCount(version)));
}

Bytes Sequence(int from, int to) {
    return Bytes(encoderState.codewords.bytes + from, encoderState.codewords.bytes + to);
}

Bytes RandomBytes(std::mt19937& rng, int count) {
    std::uniform_int_distribution<int> byte(0, 255);
    Bytes bytes(static_cast<size_t>(count));
    for (auto& b : bytes) b = static_cast<std::uint8_t>(byte(rng));
    return bytes;
}

// Every block taken back out of the sequence: its data as in dataBits, its error correction
// a true remainder; nothing past the version's total written.
void ExpectEveryBlockRecovered(int version, int level) {
    const std::vector<Block> blocks = Blocks(version, level);
    const int dataCount = DataCount(version, level);
    const std::vector<int> dataOrder = RoundRobinDataOrder(blocks);
    const std::vector<std::vector<int>> eccPositions = RoundRobinEccPositions(blocks, dataCount);
    ASSERT_EQ(static_cast<int>(dataOrder.size()), dataCount);
    ASSERT_EQ(eccPositions.back().back(), TotalCount(version) - 1);
    const std::uint8_t* data = encoderState.dataBits.bytes;
    for (int p = 0; p < dataCount; ++p) ASSERT_EQ(encoderState.codewords.bytes[p], data[dataOrder[p]]) << p;
    for (size_t b = 0; b < blocks.size(); ++b) {
        Bytes codeword(data + blocks[b].first, data + blocks[b].first + blocks[b].dataCount);
        for (int p : eccPositions[b]) codeword.push_back(encoderState.codewords.bytes[p]);
        ASSERT_TRUE(gf256_reference::VanishesAtGeneratorRoots(codeword, blocks[b].eccCount)) << "block " << b;
    }
    for (int p = TotalCount(version); p < CODEWORD_LIMIT; ++p)
        ASSERT_EQ(encoderState.codewords.bytes[p], kUntouched) << p;
    EXPECT_EQ(encoderState.codewords.count, TotalCount(version));
}

TEST(BuildCodewordSequence, VersionOneIsTheDataThenTheBlocksCorrection) {
    std::mt19937 rng(1);
    for (int level = 0; level < LEVEL_COUNT; ++level) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        const int dataCount = DataCount(1, level);
        const Bytes data = RandomBytes(rng, dataCount);
        PrepareState(1, level, data);
        BuildCodewordSequence();
        EXPECT_EQ(Sequence(0, dataCount), data);
        Bytes codeword = data;
        const Bytes ecc = Sequence(dataCount, 26);
        codeword.insert(codeword.end(), ecc.begin(), ecc.end());
        EXPECT_TRUE(gf256_reference::VanishesAtGeneratorRoots(codeword, 26 - dataCount));
        EXPECT_EQ(encoderState.codewords.bytes[26], kUntouched);
    }
}

// The driver's own steps for 01234567 at level M: terminator, pad codewords, sequence.
TEST(BuildCodewordSequence, TheEightDigitSymbolThroughTheDriverSteps) {
    PrepareState(1, 1, {0x10, 0x20, 0x0C, 0x56, 0x61, 0x80});
    encoderState.dataBits.bitCount = 41;
    CompleteDataCodewords(16);
    BuildCodewordSequence();
    const Bytes want = {16, 32,  12, 86,  97, 128, 236, 17,  236, 17,  236, 17, 236,
                        17, 236, 17, 165, 36, 212, 193, 237, 54,  199, 135, 44, 85};
    EXPECT_EQ(Sequence(0, 26), want);
}

TEST(BuildCodewordSequence, VersionFiveQInterleavesFourBlocksOfTwoLengths) {
    Bytes data(62);
    for (int i = 0; i < 62; ++i) data[i] = static_cast<std::uint8_t>(i + 1);
    PrepareState(5, 2, data);
    BuildCodewordSequence();
    const std::uint8_t* out = encoderState.codewords.bytes;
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
        EXPECT_TRUE(gf256_reference::VanishesAtGeneratorRoots(codeword, 18)) << "block " << b;
    }
    EXPECT_EQ(out[134], kUntouched);
}

TEST(BuildCodewordSequence, VersionFortyLPutsTheExtraDataCodewordsBeforeTheCorrection) {
    std::mt19937 rng(40);
    const Bytes data = RandomBytes(rng, 2956);
    PrepareState(40, 0, data);
    BuildCodewordSequence();
    const std::uint8_t* out = encoderState.codewords.bytes;
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(out[2950 + k], data[19 * 118 + k * 119 + 118]) << "long block " << k;
    for (int b = 0; b < 25; ++b) {
        const int first = b < 19 ? b * 118 : 19 * 118 + (b - 19) * 119;
        const int dataCount = b < 19 ? 118 : 119;
        Bytes codeword(data.begin() + first, data.begin() + first + dataCount);
        for (int i = 0; i < 118; ++i)
            ASSERT_EQ(out[b + 25 * i], codeword[i]) << "block " << b << " codeword " << i;
        for (int j = 0; j < 30; ++j) codeword.push_back(out[2956 + b + 25 * j]);
        EXPECT_TRUE(gf256_reference::VanishesAtGeneratorRoots(codeword, 30)) << "block " << b;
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
            PrepareState(version, level, low);
            BuildCodewordSequence();
            const Bytes lowOut = Sequence(0, dataCount);
            PrepareState(version, level, high);
            BuildCodewordSequence();
            const Bytes highOut = Sequence(0, dataCount);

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
            PrepareState(version, level, stream);
            encoderState.dataBits.bitCount = bitCount;
            CompleteDataCodewords(dataCount);
            BuildCodewordSequence();
            ExpectEveryBlockRecovered(version, level);
            if (HasFatalFailure()) return;
        }
}

// The whole sequence, byte for byte, against the literal form, for every version and level:
// random data, and data that is mostly 0 so that many passes meet a zero leading coefficient.
TEST(BuildCodewordSequence, MatchesTheReferenceFormForEveryVersionAndLevel) {
    std::mt19937 rng(4096);
    for (int version = VERSION_MIN; version <= VERSION_MAX; ++version)
        for (int level = 0; level < LEVEL_COUNT; ++level)
            for (int sparse = 0; sparse < 2; ++sparse) {
                SCOPED_TRACE(testing::Message() << "version " << version << " level " << level << " sparse " << sparse);
                Bytes data = RandomBytes(rng, DataCount(version, level));
                if (sparse)
                    for (auto& b : data) b = rng() % 4 == 0 ? b : 0;
                Bytes want(CODEWORD_LIMIT, kUntouched);
                rs_reference::BuildCodewordSequence(version, level, data.data(), want.data());
                PrepareState(version, level, data);
                BuildCodewordSequence();
                ASSERT_EQ(Sequence(0, TotalCount(version)), Bytes(want.begin(), want.begin() + TotalCount(version)));
                ASSERT_EQ(Sequence(TotalCount(version), CODEWORD_LIMIT), Bytes(CODEWORD_LIMIT - TotalCount(version), kUntouched));
            }
}

// The driver never passes such values; the state must come out as it went in.
TEST(BuildCodewordSequence, AVersionOrLevelOutOfRangeWritesNothing) {
    struct Case {
        std::int32_t version, level;
    };
    const Case cases[] = {{0, 0}, {41, 0}, {-1, 1}, {INT32_MAX, 2}, {1, -1}, {1, 4}, {40, INT32_MIN}, {0, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << c.version << " level " << c.level);
        ResetEncoderState();
        std::memset(encoderState.dataBits.bytes, 0x3C, sizeof encoderState.dataBits.bytes);
        std::memset(encoderState.codewords.bytes, kUntouched, sizeof encoderState.codewords.bytes);
        std::memset(encoderState.blockScratch, kUntouched, sizeof encoderState.blockScratch);
        encoderState.version = c.version;
        encoderState.level = c.level;
        BuildCodewordSequence();
        for (std::uint8_t b : encoderState.codewords.bytes) ASSERT_EQ(b, kUntouched);
        for (std::uint8_t b : encoderState.blockScratch) ASSERT_EQ(b, kUntouched);
    }
}

}  // namespace
}  // namespace zel
