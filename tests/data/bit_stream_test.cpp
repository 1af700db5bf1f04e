#include "data/bit_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "data/segmentation.h"
#include "data_test_support.h"
#include "support/digits_example.h"

namespace zel {
namespace {

using test::Length;
using test::LoadSegments;
using test::Repeat;
using test::StreamBytes;
namespace digits_example = zel::test::digits_example;

// `bitCount` is how full the buffer is before the append, `result` the count after it, or -1 for a
// refused field.
struct AppendCase {
    int32_t bitCount, value, width, result;
    std::vector<std::pair<int32_t, uint8_t>> bytesWritten;  // every other byte stays 0
};

TEST(AppendBits, WritesMostSignificantBitFirstAndRefusesWhatDoesNotFit) {
    // At bit 3 the value 5 (101) sets bits 3 and 5 of byte 0: 0x10 + 0x04 = 0x14. Eight bits from
    // 23641 would end at 23649, one past the limit of 23648, and so would sixteen from 23633.
    const AppendCase cases[] = {
        {23640, 0xFF, 8, 23648, {{2955, 0xFF}}},  // ends exactly at the limit
        {23641, 0xFF, 8, -1, {}},                 // one bit too many: nothing written
        {23647, 1, 1, 23648, {{2955, 0x01}}},
        {23648, 0, 1, -1, {}},  // a full buffer takes not even a 0 bit
        {23633, 0xFFFF, 16, -1, {}},
        {-1, 1, 1, -1, {}},
        {-1, 0xFFFF, 16, -1, {}},
        {-1, 0, 0, -1, {}},
        {0, 0x12345, 16, 16, {{0, 0x23}, {1, 0x45}}},  // only the low 16 bits of the value
        {0, 0x7, 2, 2, {{0, 0xC0}}},                   // only the low `width` bits
        {3, 5, 3, 6, {{0, 0x14}}},
        {6, 0x3FF, 10, 16, {{0, 0x03}, {1, 0xFF}}},  // across a byte boundary
        {100, 0, 8, 108, {}},                        // 0 bits are not written at all
    };
    for (const AppendCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bitCount << " " << c.value << " " << c.width);
        uint8_t bytes[DATA_BYTE_LIMIT]{};
        EXPECT_EQ(AppendBits(bytes, c.bitCount, c.value, c.width), c.result);
        std::vector<uint8_t> want(DATA_BYTE_LIMIT, 0);
        for (const auto& [index, value] : c.bytesWritten) want[index] = value;
        EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + DATA_BYTE_LIMIT), want);
    }
}

TEST(AppendBits, RefusedFieldLeavesEarlierBitsAsTheyWere) {
    uint8_t bytes[DATA_BYTE_LIMIT];
    // 0xA5 mixes 1 and 0 bits, so wrongly set and wrongly cleared bits both show. Seven of the
    // eight bits would have fit, and writing those would change the last byte.
    std::memset(bytes, 0xA5, sizeof bytes);
    EXPECT_EQ(AppendBits(bytes, 23641, 0xFF, 8), -1);
    for (uint8_t byte : bytes) ASSERT_EQ(byte, 0xA5);
}

TEST(AppendBits, OnceFailedEveryLaterAppendFails) {
    uint8_t bytes[DATA_BYTE_LIMIT]{};
    int32_t bitCount = 0;
    for (int32_t i = 0; i < DATA_BIT_LIMIT / 16; ++i) bitCount = AppendBits(bytes, bitCount, 0xFFFF, 16);
    EXPECT_EQ(bitCount, DATA_BIT_LIMIT);
    bitCount = AppendBits(bytes, bitCount, 1, 1);
    EXPECT_EQ(bitCount, -1);
    // The -1 goes back in as the bit count, as in a chain of appends whose result is looked at
    // once at the end. Width 0 writes nothing, yet must not turn the failure into a valid count.
    for (int32_t width = 0; width <= 16; ++width) EXPECT_EQ(AppendBits(bytes, bitCount, 0, width), -1);
}

TEST(AlphanumericValues, GiveTheValuesOfThe45CharactersAndMinusOneElsewhere) {
    const std::string characters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
    for (int byte = 0; byte < 256; ++byte) {
        const size_t index = characters.find(static_cast<char>(byte));
        const int32_t want = index != std::string::npos ? static_cast<int32_t>(index) : -1;
        EXPECT_EQ(AlphanumericValues[static_cast<size_t>(byte)], want) << byte;
    }
}

TEST(KanjiValue, MapsBothRangesOntoThirteenBits) {
    struct Case {
        uint8_t lead, trail;
        int32_t value;
    };
    // Subtract 0x8140, or 0xC140 for leads from 0xE0, then take high byte * 192 + low byte. 93 5F
    // gives 0x121F, so 18 * 192 + 31 = 3487; E4 AA gives 0x236A, so 35 * 192 + 106 = 6826.
    const Case cases[] = {
        {0x81, 0x40, 0},    {0x9F, 0xFC, 5948}, {0xE0, 0x40, 5952}, {0xEB, 0xBF, 8191},
        {0x93, 0x5F, 3487}, {0xE4, 0xAA, 6826}, {0x81, 0xFF, 191},  {0xE9, 0x41, 7681},
    };
    for (const Case& c : cases) EXPECT_EQ(KanjiValue(c.lead, c.trail), c.value) << int(c.lead) << " " << int(c.trail);
}

TEST(KanjiValue, EveryAdmittedCharacterHasItsOwnValueBelow8192) {
    // Two characters sharing a value could not be told apart when the stream is read.
    std::vector<bool> taken(8192, false);
    for (int lead = 0; lead < 256; ++lead)
        for (int trail = 0; trail < 256; ++trail) {
            if (!IsKanjiPair(static_cast<uint8_t>(lead), static_cast<uint8_t>(trail))) continue;
            const int32_t value = KanjiValue(static_cast<uint8_t>(lead), static_cast<uint8_t>(trail));
            // Both range checks are fatal because the value indexes `taken` next.
            ASSERT_GE(value, 0);
            ASSERT_LT(value, 8192);
            EXPECT_FALSE(taken[value]) << lead << " " << trail;
            taken[value] = true;
        }
}

// `segments` uses the notation of LoadSegments with lengths in bytes, so two Kanji characters are
// "K4". `bitCount` covers the whole stream even where `leadingBytes` shows only its start.
struct StreamCase {
    std::string text;
    const char* segments;
    VersionGroup group;
    int32_t bitCount;
    std::vector<uint8_t> leadingBytes;  // the whole stream where it is short
};

const std::string KANJI_935F_E4AA = "\x93\x5F\xE4\xAA";

TEST(WriteDataStream, WritesModeCountAndPackedCharacters) {
    const std::string bytes300 = Repeat("a", 300);
    const StreamCase cases[] = {
        {digits_example::TEXT, "N8", 0, digits_example::STREAM_BITS, digits_example::Stream},
        {digits_example::TEXT, "N8", 1, 43, {0x10, 0x08, 0x03, 0x15, 0x98, 0x60}},
        {digits_example::TEXT, "N8", 2, 45, {0x10, 0x02, 0x00, 0xC5, 0x66, 0x18}},
        {"12", "N2", 0, 21, {0x10, 0x08, 0x60}},
        {"1", "N1", 0, 18, {0x10, 0x04, 0x40}},
        {"AC-42", "A5", 0, 41, {0x20, 0x29, 0xCE, 0xE7, 0x21, 0x00}},
        {"ABC", "A3", 0, 30, {0x20, 0x19, 0xCD, 0x30}},
        {KANJI_935F_E4AA, "K4", 0, 38, {0x80, 0x26, 0xCF, 0xEA, 0xA8}},
        {"\x81\x40\x9F\xFC\xE0\x40\xEB\xBF", "K8", 0, 64, {0x80, 0x40, 0x00, 0x5C, 0xF2, 0xE8, 0x1F, 0xFF}},
        {"hello", "B5", 0, 52, {0x40, 0x56, 0x86, 0x56, 0xC6, 0xC6, 0xF0}},
        {"hello", "B5", 1, 60, {0x40, 0x00, 0x56, 0x86, 0x56, 0xC6, 0xC6, 0xF0}},
        {"hello", "B5", 2, 60, {0x40, 0x00, 0x56, 0x86, 0x56, 0xC6, 0xC6, 0xF0}},
        {bytes300, "B300", 0, 2412, {0x42, 0xC6, 0x16, 0x16}},  // count 300 mod 256 = 44
        {bytes300, "B300", 1, 2420, {0x40, 0x12, 0xC6, 0x16}},
        {"0123AB"
         "ab\x93\x5F",
         "N4 A2 B2 K2",
         0,
         105,
         {0x10, 0x10, 0x0C, 0x32, 0x01, 0x1C, 0xD4, 0x02, 0x61, 0x62, 0x80, 0x16, 0xCF, 0x80}},
        {"0123AB"
         "ab\x93\x5F",
         "N4 A2 B2 K2",
         1,
         119,
         {0x10, 0x04, 0x03, 0x0C, 0x80, 0x11, 0xCD, 0x40, 0x00, 0x26, 0x16, 0x28, 0x00, 0x5B, 0x3E}},
        {"0123AB"
         "ab\x93\x5F",
         "N4 A2 B2 K2",
         2,
         125,
         {0x10, 0x01, 0x00, 0xC3, 0x20, 0x01, 0x1C, 0xD4, 0x00, 0x02, 0x61, 0x62, 0x80, 0x01, 0x6C, 0xF8}},
    };
    SegmentTable table{};
    DataBitBuffer data;
    for (const StreamCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.segments << " group " << c.group);
        std::memset(&data, 0xFF, sizeof data);  // the writer clears only what it writes
        LoadSegments(c.segments, table);
        EXPECT_TRUE(WriteDataStream(c.text.c_str(), c.group, SHIFT_JIS_READING, table, data));
        EXPECT_EQ(data.bitCount, c.bitCount);
        const std::vector<uint8_t> stream = StreamBytes(data);
        ASSERT_GE(stream.size(), c.leadingBytes.size());
        const std::vector<uint8_t> leading(stream.begin(), stream.begin() + Length(c.leadingBytes));
        EXPECT_EQ(leading, c.leadingBytes);
        // The last byte's bits past the stream are 0, and no byte after it is written.
        const int pastStream = c.bitCount % 8 == 0 ? 0 : 0xFF >> (c.bitCount % 8);
        EXPECT_EQ(stream.back() & pastStream, 0);
        for (size_t i = stream.size(); i < sizeof data.bytes; ++i) ASSERT_EQ(data.bytes[i], 0xFF) << i;
    }
}

TEST(WriteDataStream, SpendsExactlyTheSegmentBitLength) {
    const std::string units[4] = {"7", "Z", "~", "\xE4\xAA"};
    SegmentTable table{};
    DataBitBuffer data{};
    for (int32_t mode = ModeNumeric; mode <= ModeKanji; ++mode)
        for (VersionGroup group = 0; group < VERSION_GROUP_COUNT; ++group)
            for (int32_t characters = 1; characters <= 40; ++characters) {
                const std::string text = Repeat(units[mode], characters);
                LoadSegments(std::string(1, test::ModeLetters[mode]) + std::to_string(Length(text)), table);
                ASSERT_TRUE(WriteDataStream(text.c_str(), group, SHIFT_JIS_READING, table, data));
                EXPECT_EQ(data.bitCount, SegmentBitLength(mode, Length(text), group))
                    << mode << " " << group << " " << characters;
            }
}

TEST(WriteDataStream, FillsTheBufferExactlyAndFailsOneDigitLater) {
    const std::string digits = Repeat("9", 7090);
    SegmentTable table{};
    DataBitBuffer data{};
    LoadSegments("N7089", table);
    EXPECT_TRUE(WriteDataStream(digits.c_str(), 2, SHIFT_JIS_READING, table, data));
    EXPECT_EQ(data.bitCount, DATA_BIT_LIMIT);
    EXPECT_EQ(data.bytes[DATA_BYTE_LIMIT - 1], 0xE7);  // low 8 bits of the last 999

    LoadSegments("N7090", table);
    EXPECT_FALSE(WriteDataStream(digits.c_str(), 2, SHIFT_JIS_READING, table, data));
    EXPECT_EQ(data.bitCount, -1);

    LoadSegments("N7089 B1", table);  // the next segment's mode indicator is the field that fails
    EXPECT_FALSE(WriteDataStream(digits.c_str(), 2, SHIFT_JIS_READING, table, data));
    EXPECT_EQ(data.bitCount, -1);
}

// `bitCountAfter` includes the terminator, but neither the 0 bits that fill up its byte nor the
// pad codewords: an empty stream ends at 4 although three codewords are filled.
struct CompletionCase {
    int32_t bitCount, bitCountAfter;
    std::vector<uint8_t> codewords;
};

// A stream of `bitCount` bits, all of them 1 so that the terminator shows, as the writer leaves it:
// the bits past the stream in its last byte 0, the bytes after it as they were (here A5).
void LoadOnes(int32_t bitCount, DataBitBuffer& data) {
    std::memset(data.bytes, 0xA5, sizeof data.bytes);
    for (int32_t p = 0; p < (bitCount + 7) / 8 * 8; ++p) {
        const auto bit = uint8_t(0x80 >> (p % 8));
        data.bytes[p / 8] = p < bitCount ? data.bytes[p / 8] | bit : data.bytes[p / 8] & ~bit;
    }
    data.bitCount = bitCount;
}

// Goes by the capacity, because bitCount stops before the pad codewords.
std::vector<uint8_t> DataCodewords(const DataBitBuffer& data, int32_t capacity) {
    return {data.bytes, data.bytes + capacity};
}

TEST(CompleteDataCodewords, AddsTerminatorAndAlternatingPadCodewords) {
    const int32_t capacity = Length(digits_example::DataCodewords);  // version 1 at level M
    DataBitBuffer data{};
    std::copy(digits_example::Stream.begin(), digits_example::Stream.end(), data.bytes);
    data.bitCount = digits_example::STREAM_BITS;
    CompleteDataCodewords(data, capacity);
    EXPECT_EQ(data.bitCount, digits_example::TERMINATED_BITS);
    EXPECT_EQ(DataCodewords(data, capacity), digits_example::DataCodewords);
}

TEST(CompleteDataCodewords, ShortensTheTerminatorToTheRoomLeft) {
    // A capacity of 3 codewords (24 bits).
    const CompletionCase cases[] = {
        {24, 24, {0xFF, 0xFF, 0xFF}},  // full: neither terminator nor pad
        {21, 24, {0xFF, 0xFF, 0xF8}},  // three 0 bits, no pad
        {12, 16, {0xFF, 0xF0, 0xEC}},  // four 0 bits, then one pad codeword
        {20, 24, {0xFF, 0xFF, 0xF0}},  // exactly four bits of room
        {0, 4, {0x00, 0xEC, 0x11}},    // pad codewords start with 236 wherever they start
        {6, 10, {0xFC, 0x00, 0xEC}},   // the terminator's last two bits begin a byte of their own
    };
    DataBitBuffer data{};
    for (const CompletionCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "bit count " << c.bitCount);
        LoadOnes(c.bitCount, data);
        CompleteDataCodewords(data, 3);
        EXPECT_EQ(data.bitCount, c.bitCountAfter);
        EXPECT_EQ(DataCodewords(data, 3), c.codewords);
        EXPECT_EQ(data.bytes[3], 0xA5);  // nothing past the capacity
    }
}

TEST(CompleteDataCodewords, FillsTheWholeLargestCapacity) {
    DataBitBuffer data{};
    data.bytes[0] = 0x40;
    data.bytes[1] = 0x10;
    data.bitCount = 12;
    CompleteDataCodewords(data, 2956);
    EXPECT_EQ(data.bytes[2], 0xEC);
    EXPECT_EQ(data.bytes[2955], 0x11);
}

#ifndef NDEBUG
// The segmentation gives at least one segment for any text, and the search only valid groups;
// an empty table would describe no text and an unknown group would read past the count widths.
TEST(WriteDataStreamDeathTest, AssertsASegmentAndAKnownGroup) {
    SegmentTable table{};
    DataBitBuffer data{};
    EXPECT_DEATH(WriteDataStream("hello", 0, SHIFT_JIS_READING, table, data), "");
    LoadSegments("B5", table);
    EXPECT_DEATH(WriteDataStream("hello", VERSION_GROUP_COUNT, SHIFT_JIS_READING, table, data), "");
}
#endif

}  // namespace
}  // namespace zel
