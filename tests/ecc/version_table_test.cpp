/*
 * Checks VersionTable, the per-version record of codeword totals, block groups and alignment
 * coordinates, from several independent sides. The first tests need no outside figures: they ask
 * that each row's sums agree and that the largest values equal the buffer limits. The later ones
 * compare rows with figures typed here, either whole rows or error correction counts from which
 * the rest of a row is computed. DataModules supplies the total for that computation from the
 * symbol's geometry, so a wrong number that still adds up within its row is caught too. The tests
 * share no mutable state and can run in any order.
 */
#include "version_table.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "data/bit_stream.h"

namespace zel {
namespace {

// Written as literals, so that the limits used by the encoder are compared with numbers that do
// not come from them. The longest block is not in the last version: version 27 at level 0 splits
// 1828 codewords into 8 blocks of 152 and 4 of 153, while version 40 stops at 149.
constexpr int MAX_BLOCK_CODEWORDS = 153;
constexpr int MAX_DATA_CODEWORDS = 2956;
constexpr int MAX_CODEWORDS = 3706;

// Gives 0 for an empty group, so callers pass the first group, which always has to hold a block.
int EccPerBlock(const BlockGroup& g) { return g.codewordsPerBlock - g.dataCodewordsPerBlock; }

TEST(VersionTable, RowZeroIsEmptyAndRowsAreNumberedByVersion) {
    // Row 0 is a filler that lets a version number index the table directly, without subtracting
    // 1.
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
            // An ASSERT, since the sums and the error correction count below mean nothing with an
            // empty first group. A failure here ends the whole test, not just this level.
            ASSERT_GE(g1.blockCount, 1);
            // Version 5 at level 2, for example: 2 x 33 + 2 x 34 = 134 codewords, of which 2 x 15
            // + 2 x 16 = 62 are data.
            EXPECT_EQ(g1.blockCount * g1.codewordsPerBlock + g2.blockCount * g2.codewordsPerBlock, r.codewordCount);
            EXPECT_EQ(g1.blockCount * g1.dataCodewordsPerBlock + g2.blockCount * g2.dataCodewordsPerBlock,
                      r.dataCodewordCount[level]);
            const int blocks = g1.blockCount + g2.blockCount;
            // Charges every block the first group's error correction count, so it holds only if
            // both groups use the same one: 62 + 4 x 18 = 134 in the example above.
            EXPECT_EQ(r.dataCodewordCount[level] + blocks * EccPerBlock(g1), r.codewordCount);
            if (g2.blockCount == 0) {
                EXPECT_EQ(g2.codewordsPerBlock, 0);
                EXPECT_EQ(g2.dataCodewordsPerBlock, 0);
            } else {
                // Both lengths grow by one, so the extra codeword of a longer block is data and
                // its error correction count stays the same.
                EXPECT_EQ(g2.codewordsPerBlock, g1.codewordsPerBlock + 1);
                EXPECT_EQ(g2.dataCodewordsPerBlock, g1.dataCodewordsPerBlock + 1);
                EXPECT_LE(g2.codewordsPerBlock, MAX_BLOCK_CODEWORDS);
            }
            EXPECT_LE(g1.codewordsPerBlock, MAX_BLOCK_CODEWORDS);
            EXPECT_LE(r.dataCodewordCount[level], MAX_DATA_CODEWORDS);
            EXPECT_TRUE(allowedEcc.count(EccPerBlock(g1)));
            // Capacity must rise strictly from one version to the next at the same level. Version
            // 1 is left out, having only the filler row before it.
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
            // Every row is scanned because block length does not rise steadily with the version.
            maxBlock = std::max(maxBlock, VersionTable[v].firstGroup[level].codewordsPerBlock);
            maxBlock = std::max(maxBlock, VersionTable[v].secondGroup[level].codewordsPerBlock);
        }
    EXPECT_EQ(maxBlock, MAX_BLOCK_CODEWORDS);
    // Level 0 has the most data codewords, and the strict growth checked above makes the last
    // version's count the maximum.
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
        // One more coordinate at every seventh version: 1 for version 6, 2 for version 7, 6 for
        // version 40. It is an ASSERT because the count bounds the reads below.
        ASSERT_EQ(r.alignmentCount, v / 7 + 1);
        // The coordinate 6 is shared by all these versions and not stored, so the first stored one
        // must lie beyond it.
        int previous = 6;
        for (int k = 0; k < r.alignmentCount; ++k) {
            EXPECT_EQ(r.alignmentCoordinates[k] % 2, 0);
            EXPECT_GT(r.alignmentCoordinates[k], previous);
            previous = r.alignmentCoordinates[k];
        }
        // The side is 4v + 17 and the last centre lies 7 short of it: 45 - 7 = 38 for version 7.
        EXPECT_EQ(previous, 4 * v + 17 - 7);
        for (int k = r.alignmentCount; k < ALIGNMENT_COORDINATE_LIMIT; ++k) EXPECT_EQ(r.alignmentCoordinates[k], 0);
    }
}

// Rows copied from the standard's table, as n x (codewords, data codewords) per level.
struct PrintedRow {
    // Arrays are indexed by level, 0 to 3. Coordinates left out of an initializer become 0, which
    // matches the table's unused slots.
    int version, codewords, data[4], alignmentCount, coordinates[6];
    // A group reads as blocks, codewords per block, data codewords per block; {} stands for no
    // second group.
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

// Yields only a bool, so a failure does not show which field differs; callers add the level to the
// message.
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
        // Runs over the unused slots as well, so a stray value after the last coordinate fails.
        for (int k = 0; k < ALIGNMENT_COORDINATE_LIMIT; ++k) EXPECT_EQ(r.alignmentCoordinates[k], want.coordinates[k]);
        for (int level = 0; level < LEVEL_COUNT; ++level) {
            EXPECT_EQ(r.dataCodewordCount[level], want.data[level]);
            EXPECT_TRUE(SameGroup(r.firstGroup[level], want.first[level])) << "level " << level;
            EXPECT_TRUE(SameGroup(r.secondGroup[level], want.second[level])) << "level " << level;
        }
    }
}

// A second typing of every row of the standard's error correction and alignment tables, in the
// standard's own terms: per level the error correction codewords of each block and the number of
// blocks, then the alignment coordinates after 6. The rest of a row follows: the total of
// codewords is counted from the modules the function patterns leave, and the blocks share them
// out as evenly as they divide, the longer ones last.
struct StandardRow {
    int eccPerBlock[4];
    int blocks[4];
    // Its length serves as the expected alignmentCount and, with the unstored 6 added, as the grid
    // width in DataModules.
    std::vector<int> alignment;
};

// clang-format off
const StandardRow StandardRows[VERSION_MAX] = {
    {{ 7, 10, 13, 17}, { 1,  1,  1,  1}, {}},  // 1
    {{10, 16, 22, 28}, { 1,  1,  1,  1}, {18}},  // 2
    {{15, 26, 18, 22}, { 1,  1,  2,  2}, {22}},  // 3
    {{20, 18, 26, 16}, { 1,  2,  2,  4}, {26}},  // 4
    {{26, 24, 18, 22}, { 1,  2,  4,  4}, {30}},  // 5
    {{18, 16, 24, 28}, { 2,  4,  4,  4}, {34}},  // 6
    {{20, 18, 18, 26}, { 2,  4,  6,  5}, {22, 38}},  // 7
    {{24, 22, 22, 26}, { 2,  4,  6,  6}, {24, 42}},  // 8
    {{30, 22, 20, 24}, { 2,  5,  8,  8}, {26, 46}},  // 9
    {{18, 26, 24, 28}, { 4,  5,  8,  8}, {28, 50}},  // 10
    {{20, 30, 28, 24}, { 4,  5,  8, 11}, {30, 54}},  // 11
    {{24, 22, 26, 28}, { 4,  8, 10, 11}, {32, 58}},  // 12
    {{26, 22, 24, 22}, { 4,  9, 12, 16}, {34, 62}},  // 13
    {{30, 24, 20, 24}, { 4,  9, 16, 16}, {26, 46, 66}},  // 14
    {{22, 24, 30, 24}, { 6, 10, 12, 18}, {26, 48, 70}},  // 15
    {{24, 28, 24, 30}, { 6, 10, 17, 16}, {26, 50, 74}},  // 16
    {{28, 28, 28, 28}, { 6, 11, 16, 19}, {30, 54, 78}},  // 17
    {{30, 26, 28, 28}, { 6, 13, 18, 21}, {30, 56, 82}},  // 18
    {{28, 26, 26, 26}, { 7, 14, 21, 25}, {30, 58, 86}},  // 19
    {{28, 26, 30, 28}, { 8, 16, 20, 25}, {34, 62, 90}},  // 20
    {{28, 26, 28, 30}, { 8, 17, 23, 25}, {28, 50, 72, 94}},  // 21
    {{28, 28, 30, 24}, { 9, 17, 23, 34}, {26, 50, 74, 98}},  // 22
    {{30, 28, 30, 30}, { 9, 18, 25, 30}, {30, 54, 78, 102}},  // 23
    {{30, 28, 30, 30}, {10, 20, 27, 32}, {28, 54, 80, 106}},  // 24
    {{26, 28, 30, 30}, {12, 21, 29, 35}, {32, 58, 84, 110}},  // 25
    {{28, 28, 28, 30}, {12, 23, 34, 37}, {30, 58, 86, 114}},  // 26
    {{30, 28, 30, 30}, {12, 25, 34, 40}, {34, 62, 90, 118}},  // 27
    {{30, 28, 30, 30}, {13, 26, 35, 42}, {26, 50, 74, 98, 122}},  // 28
    {{30, 28, 30, 30}, {14, 28, 38, 45}, {30, 54, 78, 102, 126}},  // 29
    {{30, 28, 30, 30}, {15, 29, 40, 48}, {26, 52, 78, 104, 130}},  // 30
    {{30, 28, 30, 30}, {16, 31, 43, 51}, {30, 56, 82, 108, 134}},  // 31
    {{30, 28, 30, 30}, {17, 33, 45, 54}, {34, 60, 86, 112, 138}},  // 32
    {{30, 28, 30, 30}, {18, 35, 48, 57}, {30, 58, 86, 114, 142}},  // 33
    {{30, 28, 30, 30}, {19, 37, 51, 60}, {34, 62, 90, 118, 146}},  // 34
    {{30, 28, 30, 30}, {19, 38, 53, 63}, {30, 54, 78, 102, 126, 150}},  // 35
    {{30, 28, 30, 30}, {20, 40, 56, 66}, {24, 50, 76, 102, 128, 154}},  // 36
    {{30, 28, 30, 30}, {21, 43, 59, 70}, {28, 54, 80, 106, 132, 158}},  // 37
    {{30, 28, 30, 30}, {22, 45, 62, 74}, {32, 58, 84, 110, 136, 162}},  // 38
    {{30, 28, 30, 30}, {24, 47, 65, 77}, {26, 54, 82, 110, 138, 166}},  // 39
    {{30, 28, 30, 30}, {25, 49, 68, 81}, {30, 58, 86, 114, 142, 170}},  // 40
};
// clang-format on

// Modules left for data: the square less three finders with their separators, two timing lines,
// the format cells with the dark module, the alignment patterns (less the timing modules the ones
// on row or column 6 share) and from version 7 the two version blocks.
int DataModules(int version) {
    const int size = 4 * version + 17;
    // Centres per side of the alignment grid. Version 1 needs its own case, as its empty list
    // would otherwise count as one.
    const int n = version == 1 ? 0 : static_cast<int>(StandardRows[version - 1].alignment.size()) + 1;
    // Three of the n x n grid positions fall on finders. Of the rest, n - 2 lie on each timing
    // line and share 5 modules with it. For n = 3 that is 25 x 6 - 10 = 140.
    const int alignment = n == 0 ? 0 : 25 * (n * n - 3) - 2 * 5 * (n - 2);
    // Version 7: 2025 - 192 - 58 - 31 - 140 - 36 = 1568 modules, or 196 codewords.
    return size * size - 3 * 64 - 2 * (size - 16) - 31 - alignment - (version >= 7 ? 36 : 0);
}

TEST(VersionTable, MatchesASecondTypingOfEveryRow) {
    for (int v = VERSION_MIN; v <= VERSION_MAX; ++v) {
        SCOPED_TRACE(testing::Message() << "version " << v);
        const StandardRow& row = StandardRows[v - 1];
        const VersionRecord& r = VersionTable[v];
        // The division drops modules that do not fill a codeword: version 2 has 359, giving 44
        // codewords and 7 left over.
        const int total = DataModules(v) / 8;
        EXPECT_EQ(r.codewordCount, total);
        ASSERT_EQ(r.alignmentCount, static_cast<int>(row.alignment.size()));
        for (int k = 0; k < r.alignmentCount; ++k) EXPECT_EQ(r.alignmentCoordinates[k], row.alignment[k]);
        for (int level = 0; level < LEVEL_COUNT; ++level) {
            SCOPED_TRACE(testing::Message() << "level " << level);
            const int blocks = row.blocks[level], ecc = row.eccPerBlock[level];
            // Version 5 at level 2: 134 over 4 blocks is 33 with 2 left, so 2 blocks stay at 33
            // and 2 take 34.
            const int longer = total % blocks, shorter = blocks - longer;
            EXPECT_EQ(r.dataCodewordCount[level], total - blocks * ecc);
            EXPECT_TRUE(SameGroup(r.firstGroup[level], {shorter, total / blocks, total / blocks - ecc}));
            // With an even split the group must be entirely zero; the general formula would give
            // it lengths despite having no blocks.
            const BlockGroup second =
                longer == 0 ? BlockGroup{} : BlockGroup{longer, total / blocks + 1, total / blocks + 1 - ecc};
            EXPECT_TRUE(SameGroup(r.secondGroup[level], second));
        }
    }
}

TEST(VersionTable, VersionOneHasTheStandardEccCounts) {
    // The 26 codewords less 19, 16, 13 and 9 data codewords.
    const int want[4] = {7, 10, 13, 17};
    for (int level = 0; level < LEVEL_COUNT; ++level)
        EXPECT_EQ(EccPerBlock(VersionTable[1].firstGroup[level]), want[level]);
}

}  // namespace
}  // namespace zel
