#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

#include "data/bit_stream.h"
#include "data/segmentation.h"
#include "data/version_search.h"
#include "data_test_support.h"
#include "random_segment_texts.h"
#include "reference/version_search.h"
#include "version_table.h"

namespace zel {
namespace {

using test::Length;

// What a search leaves behind.
struct SearchResult {
    int32_t version;
    DataBitBuffer stream;
    SegmentTable table;
};

// The search as the rules state it, on the plain segmentation and writer.
void PlainSearch(int32_t version, int32_t level, const std::string& text, SearchResult& result) {
    result.version =
        reference::FindSmallestVersion(version, level, text.data(), Length(text), result.table, result.stream);
}

// The plain search's result and the library's, in buffers of their own.
struct SearchBuffers {
    SearchResult expected;
    SearchResult actual;
};

// The bytes of a stream that did not fit mean nothing, so only its bit count is compared.
void ExpectSearchAsPlainSearch(int32_t level, int32_t version, const std::string& text, SearchBuffers& buffers) {
    SCOPED_TRACE(testing::Message() << "level " << level << " version " << version << " length " << text.size());
    SearchResult& expected = buffers.expected;
    SearchResult& actual = buffers.actual;
    PlainSearch(version, level, text, expected);
    std::memset(&actual.stream, 0x5A, sizeof actual.stream);
    actual.version = FindSmallestVersion(version, level, text.data(), Length(text), actual.table, actual.stream);
    EXPECT_EQ(actual.version, expected.version);
    EXPECT_EQ(actual.stream.bitCount, expected.stream.bitCount);
    // The writer leaves the bytes past the stream as they were, so the stream's own are compared.
    if (expected.stream.bitCount != -1) {
        EXPECT_EQ(test::StreamBytes(actual.stream), test::StreamBytes(expected.stream));
    }
    ASSERT_EQ(actual.table.count, expected.table.count);
    const auto entries = size_t(actual.table.count);
    EXPECT_EQ(std::memcmp(actual.table.modes, expected.table.modes, entries), 0);
    EXPECT_EQ(std::memcmp(actual.table.lengths, expected.table.lengths, entries * sizeof(int32_t)), 0);
}

// Lengths around the largest capacity of every group at every level, in the cheapest and
// dearest characters, and random texts of any length.
TEST(VersionSearchReference, AgreesWithTheSearchThatBuildsEveryGroup) {
    SearchBuffers buffers{};
    std::mt19937 random(1024);
    const std::string units[] = {"1", "A", "a", "\x88\x9F", "1a", "0A"};
    for (int32_t level = 0; level < LEVEL_COUNT; ++level) {
        for (int32_t lastVersion : {9, 26, 40}) {
            const int32_t bits = 8 * VersionTable[lastVersion].dataCodewordCount[level];
            for (int32_t length : {(3 * (bits - 12)) / 10 - 2, (3 * (bits - 12)) / 10 + 1, (3 * (bits - 12)) / 10 + 3,
                                   bits / 8 - 2, bits / 8 + 1, bits / 11 * 2})
                for (const std::string& unit : units) {
                    // No text is longer than the longest a symbol holds: the driver rejects it first.
                    const int32_t held = std::min(length, TEXT_LENGTH_LIMIT);
                    const std::string text = test::Repeat(unit, held / Length(unit) + 1).substr(0, size_t(held));
                    for (int32_t version : {0, 5, 12, 30}) ExpectSearchAsPlainSearch(level, version, text, buffers);
                }
        }
        for (int32_t round = 0; round < 40; ++round) {
            const std::string text = test::RandomText(random, 1 + int32_t(random() % TEXT_LENGTH_LIMIT));
            ExpectSearchAsPlainSearch(level, int32_t(random() % 41), text, buffers);
        }
    }
}

// The bound of the runs of `text`, as the search takes it.
int32_t BoundOfText(const char* text, int32_t length) {
    static SegmentTable runs;
    ClassifyRuns(text, length, runs);
    return ShortestPayloadBits(runs);
}

// The bound of tables of every length, long runs beside short ones, against the characters'
// prices summed one run at a time in sixths of a bit: a digit 20, an alphanumeric character 33,
// a byte 48, a byte of a Kanji character 39.
TEST(ShortestPayloadBits, SumsThePriceOfEveryRun) {
    static SegmentTable table;
    std::mt19937 random(31);
    for (const int32_t count : {1, 7, 8, 9, 15, 16, 17, 100, 1001, SEGMENT_TABLE_SIZE - 1, SEGMENT_TABLE_SIZE}) {
        table.count = count;
        int64_t sixths = 0;
        for (int32_t e = 0; e < count; ++e) {
            table.modes[e] = std::uint8_t(random() % 4);
            table.lengths[e] = 1 + int32_t(random() % (count == SEGMENT_TABLE_SIZE ? 1 : random() % 8 == 0 ? 400 : 9));
            const int32_t price[4] = {20, 33, 48, 39};
            sixths += price[table.modes[e]] * table.lengths[e];
        }
        EXPECT_EQ(ShortestPayloadBits(table), (sixths + 5) / 6) << count << " runs";
    }
}

// The bound that lets the search skip a group must never exceed a stream actually built.
TEST(ShortestPayloadBits, IsNeverMoreThanAStreamSpendsOnTheCharacters) {
    SegmentTable table{};
    DataBitBuffer data{};
    std::mt19937 random(77);
    int tight = 0;
    for (int32_t round = 0; round < 600; ++round) {
        const int32_t length = 1 + int32_t(round % 3 == 0 ? random() % 7089 : random() % 300);
        const std::string text = test::RandomText(random, length);
        const int32_t bound = BoundOfText(text.c_str(), length);
        for (VersionGroup group = 0; group < VERSION_GROUP_COUNT; ++group) {
            if (!BuildDataStream(text.c_str(), length, group, table, data)) continue;
            // Every segment adds at least a 4-bit mode and an 8-bit count indicator.
            const int32_t indicators = 12 * table.count;
            ASSERT_LE(bound + indicators, data.bitCount) << "round " << round << " group " << group;
            tight += bound + indicators == data.bitCount;
        }
    }
    EXPECT_GT(tight, 0);
    // Whole groups of each kind of character at their price.
    EXPECT_EQ(BoundOfText("123456", 6), 20);
    EXPECT_EQ(BoundOfText("1234", 4), 14);  // 13 1/3, rounded up
    EXPECT_EQ(BoundOfText("ABCD", 4), 22);
    EXPECT_EQ(BoundOfText("abc", 3), 24);
    EXPECT_EQ(BoundOfText("\x88\x9F"
                          "1",
                          3),
              13 + 4);
    EXPECT_EQ(BoundOfText("\x88"
                          "1",
                          2),
              8 + 4);                              // a lead byte with no trail is a byte
    EXPECT_EQ(BoundOfText("A1b\x88\x9F", 5), 30);  // 5 1/2 + 3 1/3 + 8 + 13, rounded up once
    EXPECT_EQ(BoundOfText(nullptr, 0), 0);
}

}  // namespace
}  // namespace zel
