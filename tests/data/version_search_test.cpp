/*
 * Checks the version search against hand-picked results, then the group helpers on their own. The
 * search goes through the version groups from the requested version's group on, builds the stream
 * for a group's count widths and returns the first version that holds it, or 0. The segment table
 * and bit buffer belong to the caller, and the tests read them after the call to see what the
 * search left there.
 */
#include "data/version_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data_test_support.h"
#include "support/digits_example.h"
#include "version_table.h"

namespace zel {
namespace {

using test::DescribeSegments;
using test::Length;
using test::Repeat;
namespace digits_example = zel::test::digits_example;

// Level numbers as they index dataCodewordCount; level 2 is left unnamed because no case spells it
// out.
constexpr int32_t L = 0, M = 1, H = 3;

// A found of 0 means that no version holds the text. The bitCount then tells two cases apart: -1
// for a stream too long even for the last group, a real count for one that was built but exceeds
// the level's capacity, as with 7089 digits at M.
struct SearchCase {
    const char* name;
    // Only the group of the requested version matters, so the version found may be smaller: 40
    // requested gives 27 for a short text.
    int32_t level, requested;
    std::string text;
    int32_t found, bitCount;
    std::string segments;  // as the search leaves them
};

// One character in two bytes; segment lengths count bytes, so 1817 of them are K3634.
const std::string KANJI = "\x88\x9F";

TEST(FindSmallestVersion, FindsTheFirstFittingVersionFromTheRequestedGroupOn) {
    // The counts are mode, count indicator and characters: 230 letters take 4 + 8 + 1840 = 1852 of
    // the 1856 bits of version 9. One more would need 1860, so the stream is rebuilt with a 16-bit
    // count: 4 + 16 + 1848 = 1868. Wider counts also change the segments: "a123456b" costs 74 bits
    // split against 76 as bytes in group 0, but 92 against 84 in group 1.
    const SearchCase cases[] = {
        {"eight digits", digits_example::LEVEL, 0, digits_example::TEXT, digits_example::VERSION,
         digits_example::STREAM_BITS, "N8"},
        {"230 letters fill version 9", L, 0, Repeat("a", 230), 9, 1852, "B230"},
        {"231 letters need group 1", L, 0, Repeat("a", 231), 10, 1868, "B231"},
        {"231 letters, 5 requested", L, 5, Repeat("a", 231), 10, 1868, "B231"},
        {"hello", L, 0, "hello", 1, 52, "B5"},
        {"hello, 9 requested", L, 9, "hello", 1, 52, "B5"},
        {"hello, 12 requested", L, 12, "hello", 10, 60, "B5"},
        {"hello, 26 requested", L, 26, "hello", 10, 60, "B5"},
        {"hello, 27 requested", L, 27, "hello", 27, 60, "B5"},
        {"hello, 40 requested", L, 40, "hello", 27, 60, "B5"},
        {"segmented per group, 0", L, 0, "a123456b", 1, 74, "B1 N6 B1"},
        {"segmented per group, 10", L, 10, "a123456b", 10, 84, "B8"},
        {"segmented per group, 27", L, 27, "a123456b", 27, 84, "B8"},
        {"1367 bytes fill version 26", L, 0, Repeat("a", 1367), 26, 10956, "B1367"},
        {"1368 bytes need group 2", L, 0, Repeat("a", 1368), 27, 10964, "B1368"},
        {"7089 digits", L, 0, Repeat("1", 7089), 40, 23648, "N7089"},
        {"4296 capitals", L, 0, Repeat("Q", 4296), 40, 23645, "A4296"},
        {"4297 capitals", L, 0, Repeat("Q", 4297), 0, -1, "A4297"},
        {"2953 letters", L, 0, Repeat("q", 2953), 40, 23644, "B2953"},
        {"2954 letters", L, 0, Repeat("q", 2954), 0, -1, "B2954"},
        {"1817 Kanji", L, 0, Repeat(KANJI, 1817), 40, 23637, "K3634"},
        {"1818 Kanji", L, 0, Repeat(KANJI, 1818), 0, -1, "K3636"},
        {"7089 digits at M", M, 0, Repeat("1", 7089), 0, 23648, "N7089"},
        {"3057 digits at H", H, 0, Repeat("1", 3057), 40, 10208, "N3057"},
        {"3058 digits at H", H, 0, Repeat("1", 3058), 0, 10212, "N3058"},
        {"3000 alternating", L, 0, Repeat("1A", 1500), 33, 16517, "A3000"},
        {"3000 alternating, 40 requested", L, 40, Repeat("1A", 1500), 33, 16517, "A3000"},
    };
    // Shared by all cases, so a search that kept anything from the one before, such as a bit count
    // of -1, would show up here.
    SegmentTable table{};
    DataBitBuffer data{};
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindSmallestVersion(c.requested, c.level, c.text.c_str(), Length(c.text), table, data), c.found);
        EXPECT_EQ(data.bitCount, c.bitCount);
        EXPECT_EQ(DescribeSegments(table), c.segments);
    }
}

// With the 8-bit count of group 0 the second byte would already be 0x56; the zero byte before it
// comes from the wider count.
TEST(FindSmallestVersion, StreamOfTheFoundGroupHasItsCountWidths) {
    SegmentTable table{};
    DataBitBuffer data{};
    ASSERT_EQ(FindSmallestVersion(12, L, "hello", 5, table, data), 10);
    const std::vector<uint8_t> stream = test::StreamBytes(data);
    const std::vector<uint8_t> start = {0x40, 0x00, 0x56, 0x86};  // 0100, then 5 in 16 bits
    EXPECT_EQ(std::vector<uint8_t>(stream.begin(), stream.begin() + 4), start);
}

// The group of a version fixes the count widths; 0, a version left to the search, starts in the
// first group.
TEST(VersionGroupOf, PutsEachVersionInTheGroupThatHoldsIt) {
    // Both ends of each group are listed, where a boundary off by one would show.
    const struct {
        int32_t version;
        VersionGroup group;
    } cases[] = {{0, 0}, {1, 0}, {9, 0}, {10, 1}, {26, 1}, {27, 2}, {40, 2}};
    for (const auto& c : cases) EXPECT_EQ(VersionGroupOf(c.version), c.group) << "version " << c.version;
    for (VersionGroup group = 0; group < VERSION_GROUP_COUNT; ++group) {
        EXPECT_EQ(VersionGroupOf(GroupFirstVersion[group]), group);
        EXPECT_EQ(VersionGroupOf(GroupLastVersion[group]), group);
    }
}

// The capacity of a group is that of its largest version: version 9, 26 or 40.
TEST(GroupCapacityBits, IsTheDataOfTheGroupsLastVersion) {
    // Capacities are in bits, eight for each data codeword; 10208 is what 3057 digits at H fill
    // exactly.
    const struct {
        VersionGroup group;
        int32_t level, bits;
    } cases[] = {{0, L, 8 * 232}, {1, L, 8 * 1370}, {2, L, DATA_BIT_LIMIT}, {2, H, 10208}, {0, H, 8 * 100}};
    for (const auto& c : cases)
        EXPECT_EQ(GroupCapacityBits(c.group, c.level), c.bits) << "group " << c.group << " level " << c.level;
}

// The first fitting version holds the bytes and the one before it in the group does not; none of
// the group holds more than its last version.
TEST(FirstFittingVersion, IsTheSmallestOfItsGroupThatHoldsTheBytes) {
    for (VersionGroup group = 0; group < VERSION_GROUP_COUNT; ++group) {
        for (int32_t level = 0; level < LEVEL_COUNT; ++level) {
            // FirstFittingVersion takes bytes, so the capacity in bits is divided by 8.
            const int32_t most = GroupCapacityBits(group, level) / 8;
            // Only most + 1 goes past the group's last version and must give 0; most itself must
            // still fit.
            for (int32_t needed : {1, most / 3, most / 2, most - 1, most, most + 1}) {
                SCOPED_TRACE(testing::Message() << "group " << group << " level " << level << " needed " << needed);
                const int32_t v = FirstFittingVersion(group, level, needed);
                if (needed > most) {
                    EXPECT_EQ(v, 0);
                    continue;
                }
                ASSERT_GE(v, GroupFirstVersion[group]);
                ASSERT_LE(v, GroupLastVersion[group]);
                EXPECT_GE(VersionTable[v].dataCodewordCount[level], needed);
                // The group's first version has no smaller one to compare with: a need of 1 byte
                // in group 1 gives 10, though versions of group 0 would hold it too.
                if (v > GroupFirstVersion[group]) {
                    EXPECT_LT(VersionTable[v - 1].dataCodewordCount[level], needed);
                }
            }
        }
    }
    EXPECT_EQ(FirstFittingVersion(1, L, 1), 10);
    EXPECT_EQ(FirstFittingVersion(0, L, 20), 2);
}

#ifndef NDEBUG
// The driver rejects these first; the capacities have no column for another level.
TEST(FindSmallestVersionDeathTest, AssertsALevelAndATextItCanHold) {
    // EXPECT_DEATH runs its statement in a child process, so the first abort does not stop the
    // second check. The empty pattern accepts any message.
    SegmentTable table{};
    DataBitBuffer data{};
    EXPECT_DEATH(FindSmallestVersion(0, LEVEL_COUNT, "hello", 5, table, data), "");
    const std::string digits = Repeat("1", TEXT_LENGTH_LIMIT + 1);
    EXPECT_DEATH(FindSmallestVersion(0, L, digits.c_str(), Length(digits), table, data), "");
}
#endif

}  // namespace
}  // namespace zel
