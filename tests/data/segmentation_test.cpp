#include "data/segmentation.h"

#include <gtest/gtest.h>

#include <string>

#include "data_test_support.h"

namespace zel {
namespace {

using test::DescribeSegments;
using test::Length;
using test::TableBits;

TEST(SegmentBitLength, CountsIndicatorsAndPackedCharacters) {
    struct Case {
        int32_t mode, length;
        VersionGroup group;
        int32_t bits;
    };
    const Case cases[] = {
        {ModeNumeric, 1, 0, 18},      {ModeNumeric, 2, 0, 21},
        {ModeNumeric, 3, 0, 24},      {ModeNumeric, 4, 0, 28},
        {ModeNumeric, 6, 1, 36},      {ModeNumeric, 7089, 2, 23648},
        {ModeAlphanumeric, 1, 0, 19}, {ModeAlphanumeric, 2, 0, 24},
        {ModeAlphanumeric, 3, 1, 32}, {ModeAlphanumeric, 3000, 2, 16517},
        {ModeByte, 1, 0, 20},         {ModeByte, 1, 1, 28},
        {ModeByte, 230, 0, 1852},     {ModeByte, 0, 2, 20},
        {ModeKanji, 2, 0, 25},        {ModeKanji, 2, 1, 27},
        {ModeKanji, 2, 2, 29},        {ModeKanji, 3634, 2, 23637},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SegmentBitLength(c.mode, c.length, c.group), c.bits) << c.mode << " " << c.length << " " << c.group;
}

struct SegmentationCase {
    std::string text;
    VersionGroup group;
    const char* runs;
    const char* afterAlphanumericPass;
    const char* afterBytePass;
    int32_t bits;
};

// Kanji characters 889F and 88A0 written out, so that no hexadecimal escape runs into a letter.
const std::string K889F = "\x88\x9F";
const std::string K88A0 = "\x88\xA0";

const SegmentationCase SegmentationCases[] = {
    {"123ABC", 0, "N3 A3", "A6", "A6", 46},
    {"A1B2C3", 0, "A1 N1 A1 N1 A1 N1", "A6", "A6", 46},
    {"ABCDEFGH1234", 0, "A8 N4", "A12", "A12", 79},
    {"ABC1234567890DEF", 0, "A3 N10 A3", "A3 N10 A3", "A3 N10 A3", 108},
    {"AB123456CD", 0, "A2 N6 A2", "A10", "A10", 68},
    {"AB1234567CD", 0, "A2 N7 A2", "A2 N7 A2", "A2 N7 A2", 86},
    {"AB1234567CD", 1, "A2 N7 A2", "A11", "A11", 76},
    {"AB1234567CD", 2, "A2 N7 A2", "A11", "A11", 78},
    {"AB12345678CD", 2, "A2 N8 A2", "A12", "A12", 83},
    {"AB123456789CD", 0, "A2 N9 A2", "A2 N9 A2", "A2 N9 A2", 92},
    {"AB123456789CD", 1, "A2 N9 A2", "A2 N9 A2", "A2 N9 A2", 98},
    {"AB123456789CD", 2, "A2 N9 A2", "A2 N9 A2", "A2 N9 A2", 104},
    {"a1", 0, "B1 N1", "B1 N1", "B2", 28},
    {"a1A", 0, "B1 N1 A1", "B1 A2", "B3", 36},
    {"aA11", 0, "B1 A1 N2", "B2 N2", "B4", 44},
    {"11Aa", 0, "N2 A1 B1", "N2 B2", "B4", 44},
    {"a123456b", 0, "B1 N6 B1", "B1 N6 B1", "B1 N6 B1", 74},
    {"a123456b", 1, "B1 N6 B1", "B1 N6 B1", "B8", 84},
    {"a123456b", 2, "B1 N6 B1", "B1 N6 B1", "B8", 84},
    {"abc123", 0, "B3 N3", "B3 N3", "B3 N3", 60},
    {"abc123", 1, "B3 N3", "B3 N3", "B6", 68},
    {"abc123", 2, "B3 N3", "B3 N3", "B6", 68},
    {"12345678901234567890abc", 0, "N20 B3", "N20 B3", "N20 B3", 117},
    {K889F + K88A0 + "abc", 0, "K4 B3", "K4 B3", "B7", 68},
    {"HELLO WORLD", 0, "A11", "A11", "A11", 74},
    {"hello", 0, "B5", "B5", "B5", 52},
    // Decided by the step back of the byte pass: A4 B3, N2 B3 and N3 B3 without it.
    {"12AB" + K889F + "A", 0, "N2 A2 K2 A1", "A4 K2 A1", "B7", 68},
    {"11" + K889F + "1", 1, "N2 K2 N1", "N2 K2 N1", "B5", 60},
    {"123" + K889F + "A", 2, "N3 K2 A1", "N3 K2 A1", "B6", 68},
    {"123" + K889F + "A", 0, "N3 K2 A1", "N3 K2 A1", "N3 B3", 60},
    // The byte options pass on equality (52 <= 52).
    {"aABC1234", 0, "B1 A3 N4", "B4 N4", "B4 N4", 72},
    {"1234ABCa", 0, "N4 A3 B1", "N4 B4", "N4 B4", 72},
    // After the left option the pair now at j is examined: B2 N2 A1 if j moved on.
    {"aA11B", 0, "B1 A1 N2 A1", "B2 A3", "B5", 52},
    // A pair that one alphanumeric segment would not make shorter stays (57 = 57).
    {"A1234567", 0, "A1 N7", "A1 N7", "A1 N7", 57},
    // The byte neighbour before or after the pair is what makes the merge pay.
    {"a123" + K889F, 0, "B1 N3 K2", "B1 N3 K2", "B6", 60},
    {"123" + K889F + "a", 0, "N3 K2 B1", "N3 K2 B1", "B6", 60},
    // Both byte neighbours are taken in.
    {"a1b", 0, "B1 N1 B1", "B1 N1 B1", "B3", 36},
    {"a1Ab", 0, "B1 N1 A1 B1", "B1 A2 B1", "B4", 44},
    {K889F + "abc1", 0, "K2 B3 N1", "K2 B3 N1", "B6", 60},
    // A lead byte without its trail byte is a byte.
    {"1\x82", 0, "N1 B1", "N1 B1", "B2", 28},
    {"A\x88", 0, "A1 B1", "A1 B1", "B2", 28},
    {K889F + "\x88", 0, "K2 B1", "K2 B1", "B3", 36},
    {"\x88"
     "1",
     0, "B1 N1", "B1 N1", "B2", 28},
};

TEST(Segmentation, FollowsEachStepOfTheWorkedExamples) {
    SegmentTable table{};
    DataBitBuffer data{};
    for (const SegmentationCase& c : SegmentationCases) {
        SCOPED_TRACE(testing::Message() << "\"" << c.text << "\" group " << c.group);
        ClassifyRuns(c.text.c_str(), Length(c.text), table);
        EXPECT_EQ(DescribeSegments(table), c.runs);
        MergeAlphanumericPass(c.group, table);
        EXPECT_EQ(DescribeSegments(table), c.afterAlphanumericPass);
        MergeBytePass(c.group, table);
        EXPECT_EQ(DescribeSegments(table), c.afterBytePass);

        table = {};
        EXPECT_TRUE(BuildDataStream(c.text.c_str(), Length(c.text), c.group, table, data));
        EXPECT_EQ(DescribeSegments(table), c.afterBytePass);
        EXPECT_EQ(data.bitCount, c.bits);
        EXPECT_EQ(TableBits(table, c.group), c.bits);
    }
}

struct KanjiBoundaryCase {
    std::string bytes;
    bool kanji;
};

TEST(Segmentation, KanjiTestKeepsToItsRanges) {
    const KanjiBoundaryCase cases[] = {
        {"\x9F\xFC", true},  {"\xEB\xBF", true},  {"\x81\x40", true},  {"\x81\x7F", true},  {"\xE9\x41", true},
        {"\x81\xFF", true},  {"\x9E\xFF", true},  {"\xE0\x40", true},  {"\xEB\x40", true},  {"\x9F\x40", true},
        {"\x9F\xFD", false}, {"\xEB\xC0", false}, {"\x81\x3F", false}, {"\x80\x40", false}, {"\xA0\x40", false},
        {"\xDF\xFC", false}, {"\xEC\x40", false}, {"\xFF\xFF", false}, {"\x9F\xFF", false}, {"\xEB\xFF", false},
    };
    SegmentTable table{};
    DataBitBuffer data{};
    for (const KanjiBoundaryCase& c : cases) {
        const uint8_t lead = uint8_t(c.bytes[0]), trail = uint8_t(c.bytes[1]);
        SCOPED_TRACE(testing::Message() << std::hex << int(lead) << " " << int(trail));
        EXPECT_EQ(IsKanjiPair(lead, trail), c.kanji);
        EXPECT_TRUE(BuildDataStream(c.bytes.c_str(), 2, 0, table, data));
        EXPECT_EQ(DescribeSegments(table), c.kanji ? "K2" : "B2");
        EXPECT_EQ(data.bitCount, c.kanji ? 25 : 28);
    }
}

TEST(Segmentation, TrailByteIsNeverClassifiedByItself) {
    struct Case {
        std::string text;
        const char* runs;
    };
    const Case cases[] = {
        {"\x88\x41", "K2"},         // the trail byte A is not a capital letter here
        {"\x88\x31", "B1 N1"},      // 31 is no trail byte, so 1 stays a digit
        {"\x88\x88\x88", "K2 B1"},  // pairs are taken from the left
        {"\x81\x40\x40", "K2 B1"}, {"\x88\x9F\x88\x9F\x41", "K4 A1"},
    };
    SegmentTable table{};
    for (const Case& c : cases) {
        ClassifyRuns(c.text.c_str(), Length(c.text), table);
        EXPECT_EQ(DescribeSegments(table), c.runs);
    }
}

TEST(Segmentation, ThreeThousandAlternatingCharactersBecomeOneSegmentInEveryGroup) {
    const std::string text = test::Repeat("1A", 1500);
    SegmentTable table{};
    DataBitBuffer data{};
    for (VersionGroup group = 0; group < VERSION_GROUP_COUNT; ++group) {
        ClassifyRuns(text.c_str(), Length(text), table);
        EXPECT_EQ(table.count, 3000);
        MergeAlphanumericPass(group, table);
        EXPECT_EQ(DescribeSegments(table), "A3000") << group;
        table = {};
        EXPECT_TRUE(BuildDataStream(text.c_str(), Length(text), group, table, data)) << group;
        EXPECT_EQ(DescribeSegments(table), "A3000") << group;
    }
    EXPECT_EQ(data.bitCount, 16517);
}

// An empty text, or none, has no runs; a table left by an earlier text is emptied.
TEST(Segmentation, NoTextLeavesNoSegments) {
    SegmentTable table{};
    ClassifyRuns("hello", 5, table);
    ClassifyRuns(nullptr, 5, table);
    EXPECT_EQ(table.count, 0);
    ClassifyRuns("hello", 5, table);
    ClassifyRuns("hello", 0, table);
    EXPECT_EQ(table.count, 0);
    ClassifyRuns("hello", -3, table);
    MergeAlphanumericPass(1, table);
    MergeBytePass(1, table);
    EXPECT_EQ(table.count, 0);
}

#ifndef NDEBUG
// The driver passes only the groups of versions 1 to 40; the count widths have no other column.
TEST(SegmentBitLengthDeathTest, AssertsAKnownModeAndGroup) {
    EXPECT_DEATH(SegmentBitLength(ModeKanji + 1, 10, 0), "");
    EXPECT_DEATH(SegmentBitLength(ModeByte, 10, VERSION_GROUP_COUNT), "");
}
#endif

}  // namespace
}  // namespace zel
