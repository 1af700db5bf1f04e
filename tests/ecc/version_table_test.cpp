#include "ecc/version_table.h"

#include <gtest/gtest.h>

#include <set>

#include "data/bit_stream.h"

namespace zel {
namespace {

constexpr int MAX_BLOCK_CODEWORDS = 153;
constexpr int MAX_DATA_CODEWORDS = 2956;
constexpr int MAX_CODEWORDS = 3706;

int EccPerBlock(const BlockGroup& g) { return g.codewordsPerBlock - g.dataCodewordsPerBlock; }

TEST(VersionTable, RowZeroIsEmptyAndRowsAreNumberedByVersion) {
    const VersionRecord& zero = VersionTable[0];
    EXPECT_EQ(zero.versionNumber, 0);
    EXPECT_EQ(zero.codewordCount, 0);
    EXPECT_EQ(zero.alignmentCount, 0);
    for (int level = 0; level < LEVEL_COUNT; ++level) {
        EXPECT_EQ(zero.dataCodewordCount[level], 0);
        EXPECT_EQ(zero.firstGroup[level].blockCount, 0);
        EXPECT_EQ(zero.secondGroup[level].blockCount, 0);
    }
    for (int v = VERSION_MIN; v <= VERSION_MAX; ++v) EXPECT_EQ(VersionTable[v].versionNumber, v);
}

TEST(VersionTable, BlockStructureAddsUpAtEveryVersionAndLevel) {
    const std::set<int> allowedEcc = {7, 10, 13, 15, 16, 17, 18, 20, 22, 24, 26, 28, 30};
    for (int v = VERSION_MIN; v <= VERSION_MAX; ++v) {
        const VersionRecord& r = VersionTable[v];
        EXPECT_LE(r.codewordCount, MAX_CODEWORDS);
        for (int level = 0; level < LEVEL_COUNT; ++level) {
            SCOPED_TRACE(testing::Message() << "version " << v << " level " << level);
            const BlockGroup& g1 = r.firstGroup[level];
            const BlockGroup& g2 = r.secondGroup[level];
            ASSERT_GE(g1.blockCount, 1);
            EXPECT_EQ(g1.blockCount * g1.codewordsPerBlock + g2.blockCount * g2.codewordsPerBlock, r.codewordCount);
            EXPECT_EQ(g1.blockCount * g1.dataCodewordsPerBlock + g2.blockCount * g2.dataCodewordsPerBlock,
                      r.dataCodewordCount[level]);
            const int blocks = g1.blockCount + g2.blockCount;
            EXPECT_EQ(r.dataCodewordCount[level] + blocks * EccPerBlock(g1), r.codewordCount);
            if (g2.blockCount == 0) {
                EXPECT_EQ(g2.codewordsPerBlock, 0);
                EXPECT_EQ(g2.dataCodewordsPerBlock, 0);
            } else {
                EXPECT_EQ(g2.codewordsPerBlock, g1.codewordsPerBlock + 1);
                EXPECT_EQ(g2.dataCodewordsPerBlock, g1.dataCodewordsPerBlock + 1);
                EXPECT_LE(g2.codewordsPerBlock, MAX_BLOCK_CODEWORDS);
            }
            EXPECT_LE(g1.codewordsPerBlock, MAX_BLOCK_CODEWORDS);
            EXPECT_LE(r.dataCodewordCount[level], MAX_DATA_CODEWORDS);
            EXPECT_TRUE(allowedEcc.count(EccPerBlock(g1)));
            if (v > VERSION_MIN) {
                EXPECT_GT(r.dataCodewordCount[level], VersionTable[v - 1].dataCodewordCount[level]);
            }
        }
    }
}

TEST(VersionTable, MaximaAreTheStateBufferSizes) {
    int maxBlock = 0;
    for (int v = VERSION_MIN; v <= VERSION_MAX; ++v)
        for (int level = 0; level < LEVEL_COUNT; ++level) {
            maxBlock = std::max(maxBlock, VersionTable[v].firstGroup[level].codewordsPerBlock);
            maxBlock = std::max(maxBlock, VersionTable[v].secondGroup[level].codewordsPerBlock);
        }
    EXPECT_EQ(maxBlock, MAX_BLOCK_CODEWORDS);
    EXPECT_EQ(VersionTable[VERSION_MAX].dataCodewordCount[0], MAX_DATA_CODEWORDS);
    EXPECT_EQ(VersionTable[VERSION_MAX].codewordCount, MAX_CODEWORDS);
    // The stages' fixed buffers are sized for exactly these.
    EXPECT_EQ(BLOCK_LIMIT, MAX_BLOCK_CODEWORDS);
    EXPECT_EQ(DATA_BYTE_LIMIT, MAX_DATA_CODEWORDS);
    EXPECT_EQ(CODEWORD_LIMIT, MAX_CODEWORDS);
}

TEST(VersionTable, AlignmentCoordinatesAreEvenAscendingAndEndBesideTheFinder) {
    EXPECT_EQ(VersionTable[1].alignmentCount, 0);
    for (int v = 2; v <= VERSION_MAX; ++v) {
        SCOPED_TRACE(testing::Message() << "version " << v);
        const VersionRecord& r = VersionTable[v];
        ASSERT_EQ(r.alignmentCount, v / 7 + 1);
        int previous = 6;
        for (int k = 0; k < r.alignmentCount; ++k) {
            EXPECT_EQ(r.alignmentCoordinates[k] % 2, 0);
            EXPECT_GT(r.alignmentCoordinates[k], previous);
            previous = r.alignmentCoordinates[k];
        }
        EXPECT_EQ(previous, 4 * v + 17 - 7);
        for (int k = r.alignmentCount; k < ALIGNMENT_COORDINATE_LIMIT; ++k) EXPECT_EQ(r.alignmentCoordinates[k], 0);
    }
}

// Rows copied from the standard's table, as n x (codewords, data codewords) per level.
struct PrintedRow {
    int version, codewords, data[4], alignmentCount, coordinates[6];
    BlockGroup first[4], second[4];
};

const PrintedRow PrintedRows[] = {
    {1, 26, {19, 16, 13, 9}, 0, {}, {{1, 26, 19}, {1, 26, 16}, {1, 26, 13}, {1, 26, 9}}, {}},
    {5,
     134,
     {108, 86, 62, 46},
     1,
     {30},
     {{1, 134, 108}, {2, 67, 43}, {2, 33, 15}, {2, 33, 11}},
     {{}, {}, {2, 34, 16}, {2, 34, 12}}},
    {7,
     196,
     {156, 124, 88, 66},
     2,
     {22, 38},
     {{2, 98, 78}, {4, 49, 31}, {2, 32, 14}, {4, 39, 13}},
     {{}, {}, {4, 33, 15}, {1, 40, 14}}},
    {21,
     1156,
     {932, 714, 512, 406},
     4,
     {28, 50, 72, 94},
     {{4, 144, 116}, {17, 68, 42}, {17, 50, 22}, {19, 46, 16}},
     {{4, 145, 117}, {}, {6, 51, 23}, {6, 47, 17}}},
    {40,
     3706,
     {2956, 2334, 1666, 1276},
     6,
     {30, 58, 86, 114, 142, 170},
     {{19, 148, 118}, {18, 75, 47}, {34, 54, 24}, {20, 45, 15}},
     {{6, 149, 119}, {31, 76, 48}, {34, 55, 25}, {61, 46, 16}}},
};

bool SameGroup(const BlockGroup& a, const BlockGroup& b) {
    return a.blockCount == b.blockCount && a.codewordsPerBlock == b.codewordsPerBlock &&
           a.dataCodewordsPerBlock == b.dataCodewordsPerBlock;
}

TEST(VersionTable, MatchesThePrintedRows) {
    for (const PrintedRow& want : PrintedRows) {
        SCOPED_TRACE(testing::Message() << "version " << want.version);
        const VersionRecord& r = VersionTable[want.version];
        EXPECT_EQ(r.codewordCount, want.codewords);
        EXPECT_EQ(r.alignmentCount, want.alignmentCount);
        for (int k = 0; k < ALIGNMENT_COORDINATE_LIMIT; ++k) EXPECT_EQ(r.alignmentCoordinates[k], want.coordinates[k]);
        for (int level = 0; level < LEVEL_COUNT; ++level) {
            EXPECT_EQ(r.dataCodewordCount[level], want.data[level]);
            EXPECT_TRUE(SameGroup(r.firstGroup[level], want.first[level])) << "level " << level;
            EXPECT_TRUE(SameGroup(r.secondGroup[level], want.second[level])) << "level " << level;
        }
    }
}

TEST(VersionTable, VersionOneHasTheStandardEccCounts) {
    const int want[4] = {7, 10, 13, 17};
    for (int level = 0; level < LEVEL_COUNT; ++level)
        EXPECT_EQ(EccPerBlock(VersionTable[1].firstGroup[level]), want[level]);
}

}  // namespace
}  // namespace zel
