// The extension's readings of a text, without Kanji and with the UTF-8 designator, against the
// plain forms of the same readings: the runs, the merged segments, the stream and the version.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "data/bit_stream.h"
#include "data/segmentation.h"
#include "data/text_reading.h"
#include "data/version_search.h"
#include "data_test_support.h"
#include "random_segment_texts.h"
#include "reference/bit_stream.h"
#include "reference/segmentation.h"
#include "reference/version_search.h"
#include "version_table.h"

namespace zel {
namespace {

using test::DescribeSegments;
using test::Length;

constexpr TextReading WithoutKanji = {false, false};
constexpr TextReading WithDesignator = {false, true};
constexpr TextReading Readings[] = {WithoutKanji, WithDesignator, SHIFT_JIS_READING};

std::string Name(const TextReading& reading) {
    if (reading.kanji) return "Shift JIS";
    return reading.utf8Designator ? "UTF-8 designator" : "no Kanji";
}

// One code point in UTF-8.
std::string Utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += {char(0xC0 | c >> 6), char(0x80 | (c & 0x3F))};
    } else if (c < 0x10000) {
        out += {char(0xE0 | c >> 12), char(0x80 | (c >> 6 & 0x3F)), char(0x80 | (c & 0x3F))};
    } else {
        out += {char(0xF0 | c >> 18), char(0x80 | (c >> 12 & 0x3F)), char(0x80 | (c >> 6 & 0x3F)),
                char(0x80 | (c & 0x3F))};
    }
    return out;
}

// UTF-8 text as users type it: runs of digits, capitals, Latin with accents, Greek, CJK, Hangul
// and emoji, whose bytes hold many pairs that would read as Shift JIS Kanji; and NUL bytes.
std::string RandomUtf8Text(std::mt19937& random, int32_t length) {
    static const char32_t Firsts[] = {U'0', U'A', U'a', 0xC0, 0x391, 0x4E00, 0xAC00, 0x1F600, 0};
    static const int32_t Spans[] = {10, 26, 26, 64, 25, 20000, 11000, 80, 1};
    std::string text;
    while (Length(text) < length) {
        const size_t kind = random() % 9;
        for (int32_t n = 1 + int32_t(random() % 9); n > 0; --n)
            text += Utf8(Firsts[kind] + char32_t(random() % uint32_t(Spans[kind])));
    }
    text.resize(size_t(length));
    return text;
}

// The library's runs, merged segments and stream for one reading and group, against the plain ones.
void ExpectReadingAsReference(const std::string& text, VersionGroup group, const TextReading& reading) {
    SCOPED_TRACE(testing::Message() << Name(reading) << ", group " << group << ", " << text.size() << " bytes "
                                    << testing::PrintToString(text.substr(0, 40)));
    static SegmentTable actual, expected;
    static DataBitBuffer actualData, expectedData;
    const int32_t length = Length(text);
    ClassifyRuns(text.data(), length, reading, actual);
    reference::ClassifyRuns(text.data(), length, reading, expected);
    ASSERT_EQ(DescribeSegments(actual), DescribeSegments(expected)) << "runs";
    for (int32_t e = 0; e < actual.count && !reading.kanji; ++e) ASSERT_NE(actual.modes[e], ModeKanji) << "entry " << e;
    const bool fitted = BuildDataStreamFromRuns(text.data(), group, reading, actual, actualData);
    reference::SegmentText(text.data(), length, group, reading, expected);
    ASSERT_EQ(DescribeSegments(actual), DescribeSegments(expected)) << "segments";
    ASSERT_EQ(fitted, reference::WriteDataStream(text.data(), group, reading, expected, expectedData));
    if (!fitted) return;
    ASSERT_EQ(actualData.bitCount, expectedData.bitCount);
    EXPECT_EQ(test::StreamBytes(actualData), test::StreamBytes(expectedData));
}

TEST(TextReading, SegmentsAndStreamsAgreeWithThePlainForms) {
    std::mt19937 random(26);
    for (int32_t round = 0; round < 600; ++round) {
        const int32_t length = 1 + int32_t(round % 20 == 0 ? random() % TEXT_LENGTH_LIMIT : random() % 200);
        const std::string text = round % 2 == 0 ? RandomUtf8Text(random, length) : test::RandomText(random, length);
        for (const TextReading& reading : Readings)
            for (VersionGroup group = 0; group < VERSION_GROUP_COUNT; ++group)
                ExpectReadingAsReference(text, group, reading);
        if (HasFailure()) return;
    }
}

// Without Kanji a Shift JIS pair is two bytes, digits and capitals keep their shorter segments
// and NUL bytes are bytes like any other; the designator changes no segment.
TEST(TextReading, KeepsEveryByteOutOfKanjiSegments) {
    struct Case {
        std::string text, kanji, withoutKanji;
    };
    const Case cases[] = {
        {"\x88\x9F", "K2", "B2"},
        {"\x93\x5F\xE4\xAA", "K4", "B4"},
        {"\xE3\x81\x93\xE3\x82\x93", "K6", "B6"},  // こん: E381, 93E3 and 8293 are Kanji pairs
        {"0123456789\xE2\x82\xAC", "N10 K2 B1", "N10 B3"},
        {std::string("AB\0\0CD", 6), "A2 B2 A2", "A2 B2 A2"},
        {"HELLO \xE4\xB8\x96\xE7\x95\x8C", "A6 K6", "A6 B6"},
    };
    SegmentTable table{};
    DataBitBuffer data{};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        ClassifyRuns(c.text.data(), Length(c.text), SHIFT_JIS_READING, table);
        EXPECT_EQ(DescribeSegments(table), c.kanji);
        for (const TextReading& reading : {WithoutKanji, WithDesignator}) {
            ClassifyRuns(c.text.data(), Length(c.text), reading, table);
            EXPECT_EQ(DescribeSegments(table), c.withoutKanji);
            ASSERT_TRUE(BuildDataStreamFromRuns(c.text.data(), 0, reading, table, data));
        }
    }
}

// The designator is the stream's first twelve bits, 0111 0001 1010, and the segments follow it
// shifted by them.
TEST(TextReading, TheDesignatorOpensTheStream) {
    const std::string texts[] = {"A", "12345", "Gr\xC3\xBC\xC3\x9F\x65", "\x88\x9F\x88\x9F"};
    SegmentTable table{};
    DataBitBuffer plain{}, designated{};
    for (const std::string& text : texts) {
        SCOPED_TRACE(testing::PrintToString(text));
        ClassifyRuns(text.data(), Length(text), WithoutKanji, table);
        ASSERT_TRUE(BuildDataStreamFromRuns(text.data(), 1, WithoutKanji, table, plain));
        ClassifyRuns(text.data(), Length(text), WithDesignator, table);
        ASSERT_TRUE(BuildDataStreamFromRuns(text.data(), 1, WithDesignator, table, designated));
        ASSERT_EQ(designated.bitCount, plain.bitCount + UTF8_DESIGNATOR_BITS);
        EXPECT_EQ(designated.bytes[0], 0x71);
        EXPECT_EQ(designated.bytes[1] >> 4, 0xA);
        for (int32_t bit = 0; bit < plain.bitCount; ++bit) {
            const int32_t shifted = bit + UTF8_DESIGNATOR_BITS;
            ASSERT_EQ((plain.bytes[bit / 8] >> (7 - bit % 8)) & 1,
                      (designated.bytes[shifted / 8] >> (7 - shifted % 8)) & 1)
                << "bit " << bit;
        }
    }
}

struct SearchResult {
    int32_t version;
    SegmentTable table;
    DataBitBuffer data;
};

void ExpectSearchAsReference(int32_t version, int32_t level, const std::string& text, const TextReading& reading) {
    SCOPED_TRACE(testing::Message() << Name(reading) << ", level " << level << ", version " << version << ", "
                                    << text.size() << " bytes");
    static SearchResult actual, expected;
    const int32_t length = Length(text);
    actual.version = FindSmallestVersion(version, level, text.data(), length, reading, actual.table, actual.data);
    expected.version =
        reference::FindSmallestVersion(version, level, text.data(), length, reading, expected.table, expected.data);
    ASSERT_EQ(actual.version, expected.version);
    ASSERT_EQ(actual.data.bitCount, expected.data.bitCount);
    if (expected.data.bitCount >= 0) {
        EXPECT_EQ(test::StreamBytes(actual.data), test::StreamBytes(expected.data));
    }
    EXPECT_EQ(DescribeSegments(actual.table), DescribeSegments(expected.table));
}

// Texts that fill each group's last version exactly without the designator, and one byte fewer or
// more: the designator's twelve bits move some of them one version up, or out of the group. The
// search's group bounds must count them as the plain search, which builds every group, does.
TEST(TextReading, TheVersionSearchCountsTheDesignator) {
    int32_t movedUp = 0;
    for (int32_t level = 0; level < LEVEL_COUNT; ++level)
        for (int32_t lastVersion : {9, 26, 40}) {
            const int32_t bits = 8 * VersionTable[lastVersion].dataCodewordCount[level];
            const int32_t header = 4 + (lastVersion == 9 ? 8 : 16);
            for (int32_t length = (bits - header) / 8 - 2; length <= (bits - header) / 8 + 1; ++length)
                for (const std::string unit : {"\xC3\xA9", "1", "A"}) {
                    const int32_t held = std::min(length, TEXT_LENGTH_LIMIT);
                    const std::string text = test::Repeat(unit, held / Length(unit) + 1).substr(0, size_t(held));
                    for (int32_t version : {0, lastVersion}) {
                        ExpectSearchAsReference(version, level, text, WithoutKanji);
                        ExpectSearchAsReference(version, level, text, WithDesignator);
                    }
                    static SegmentTable table;
                    static DataBitBuffer data;
                    const int32_t without = FindSmallestVersion(0, level, text.data(), held, WithoutKanji, table, data);
                    const int32_t with = FindSmallestVersion(0, level, text.data(), held, WithDesignator, table, data);
                    EXPECT_TRUE(with == without || with == without + 1 || (with == 0 && without == 40) ||
                                (without == 0 && with == 0))
                        << without << " " << with;
                    movedUp += with != without;
                }
            if (HasFailure()) return;
        }
    EXPECT_GE(movedUp, 10);  // the edges are where the designator decides
}

TEST(TextReading, TheVersionSearchAgreesWithThePlainSearchOnRandomTexts) {
    std::mt19937 random(12);
    for (int32_t round = 0; round < 120; ++round) {
        const int32_t length = 1 + int32_t(random() % (round % 4 == 0 ? TEXT_LENGTH_LIMIT : 400));
        const std::string text = round % 2 == 0 ? RandomUtf8Text(random, length) : test::RandomText(random, length);
        for (const TextReading& reading : Readings)
            ExpectSearchAsReference(int32_t(random() % 41), int32_t(random() % 4), text, reading);
        if (HasFailure()) return;
    }
}

}  // namespace
}  // namespace zel
