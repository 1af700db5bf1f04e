/*
 * Checks properties that hold for whatever text comes in, where fixed examples would cover single
 * cases. Random texts go through the run classification and the two merge passes, and the table is
 * examined after each step. Whole streams are decoded again by a small reader that undoes the
 * packing, and the result is compared with the text. The longest texts are built between guard
 * bytes to show writes past the table or the stream. Fixed seeds make each run use the same texts.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "data/bit_stream.h"
#include "data/segmentation.h"
#include "data_test_support.h"

namespace zel {
namespace {

using test::Length;
using test::TableBits;

bool IsDigit(uint8_t byte) { return byte >= '0' && byte <= '9'; }

// The ten digits, 26 capitals and nine symbols, space included, are the 45 characters of the mode.
bool IsAlphanumericCharacter(uint8_t byte) {
    const bool symbol = std::string(" $%*+-./:").find(char(byte)) != std::string::npos;
    return IsDigit(byte) || (byte >= 'A' && byte <= 'Z') || symbol;
}

// The Kanji rule restated on its own, so that the table is not checked against itself.
bool IsKanjiCharacter(uint8_t lead, uint8_t trail) {
    // The trail byte has a lower bound for all leads but an upper one just for the last lead of
    // each range: 9F FC and EB BF are characters, 9F FD and EB C0 are not, while 81 FF is.
    if (!((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xEB)) || trail < 0x40) return false;
    return !(lead == 0x9F && trail > 0xFC) && !(lead == 0xEB && trail > 0xBF);
}

// Coverage, no equal neighbours, and only the characters each mode may hold.
void ExpectSoundTable(const SegmentTable& table, const std::string& text) {
    // The count is checked first and fatally, since it bounds the indexes into the table below.
    ASSERT_GE(table.count, 1);
    ASSERT_LE(table.count, SEGMENT_TABLE_SIZE);
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    int32_t position = 0;
    for (int32_t e = 0; e < table.count; ++e) {
        const int32_t length = table.lengths[e];
        ASSERT_GE(length, 1) << e;
        // Has to come before the loops that read the segment's bytes, which would otherwise run
        // past the text.
        ASSERT_LE(position + length, Length(text)) << e;
        if (e > 0) {
            ASSERT_NE(table.modes[e], table.modes[e - 1]) << e;
        }
        for (int32_t i = 0; i < length; ++i) {
            const uint8_t byte = bytes[position + i];
            // Byte segments may hold anything; Kanji segments are let through here and checked
            // pair by pair below.
            const bool allowed = table.modes[e] == ModeNumeric        ? IsDigit(byte)
                                 : table.modes[e] == ModeAlphanumeric ? IsAlphanumericCharacter(byte)
                                                                      : true;
            ASSERT_TRUE(allowed) << e << " " << i;
        }
        if (table.modes[e] == ModeKanji) {
            // Lengths count bytes, two to a character. An odd length would also make the pair loop
            // read one byte beyond the segment.
            ASSERT_EQ(length % 2, 0) << e;
            for (int32_t i = 0; i < length; i += 2)
                ASSERT_TRUE(IsKanjiCharacter(bytes[position + i], bytes[position + i + 1])) << e;
        }
        ASSERT_LE(table.modes[e], ModeKanji);
        position += length;
    }
    EXPECT_EQ(position, Length(text));
}

// `position` counts bits from the start of the buffer. The buffer is held by reference and must
// outlive the reader.
struct StreamReader {
    const DataBitBuffer& data;
    int32_t position = 0;
};

// Takes the highest bit first: bit p is in byte p / 8 at shift 7 - p % 8. From 10 08, four bits
// give 0001 = 1 and the next ten 0000000010 = 2, a numeric segment of two digits.
int32_t ReadBits(StreamReader& reader, int32_t width) {
    int32_t value = 0;
    for (int32_t k = 0; k < width; ++k, ++reader.position) {
        const uint8_t byte = reader.data.bytes[reader.position / 8];
        value = 2 * value + ((byte >> (7 - reader.position % 8)) & 1);
    }
    return value;
}

const std::string AlphanumericCharacters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";

// Undoes high * 192 + low. 3487 is 18 * 192 + 31, so w is 0x121F and 0x8140 more gives 93 5F. 6826
// gives 0x236A, which with 0x8140 would pass 0x9FFC, so 0xC140 is added instead: E4 AA.
std::string DecodeKanji(int32_t value) {
    const int32_t w = (value / 192) * 256 + value % 192;
    const int32_t code = w + (w + 0x8140 <= 0x9FFC ? 0x8140 : 0xC140);
    return {char(code >> 8), char(code & 0xFF)};
}

// Reads the stream back into the text it encodes; the counts must fit their fields.
std::string DecodeStream(const DataBitBuffer& data, VersionGroup group) {
    StreamReader reader{data};
    std::string text;
    // Expects segments alone, as they stand before CompleteDataCodewords: the 0000 of a terminator
    // would be taken for a Kanji indicator.
    while (reader.position < data.bitCount) {
        const int32_t indicator = ReadBits(reader, 4);
        const int32_t mode = indicator == 1 ? 0 : indicator == 2 ? 1 : indicator == 4 ? 2 : 3;
        // The stream counts characters while the table counts bytes, so a Kanji segment of length
        // 4 reads as 2 here.
        int32_t count = ReadBits(reader, CountIndicatorWidths[mode][group]);
        if (mode == ModeNumeric) {
            for (; count >= 3; count -= 3) {
                const std::string digits = std::to_string(ReadBits(reader, 10));
                // Restores the zeros that the number has lost: "007" is stored as 7.
                text += std::string(3 - digits.size(), '0') + digits;
            }
            if (count > 0) {
                const std::string digits = std::to_string(ReadBits(reader, count == 2 ? 7 : 4));
                text += std::string(count - digits.size(), '0') + digits;
            }
        }
        if (mode == ModeAlphanumeric) {
            for (; count >= 2; count -= 2) {
                const int32_t pair = ReadBits(reader, 11);
                // A pair is first * 45 + second. With at(), a damaged pair of 2025 or more throws
                // instead of reading past the 45 characters.
                text += AlphanumericCharacters.at(pair / 45);
                text += AlphanumericCharacters.at(pair % 45);
            }
            if (count == 1) text += AlphanumericCharacters.at(ReadBits(reader, 6));
        }
        if (mode == ModeByte)
            for (; count > 0; --count) text += char(ReadBits(reader, 8));
        if (mode == ModeKanji)
            for (; count > 0; --count) text += DecodeKanji(ReadBits(reader, 13));
    }
    // A last segment that runs beyond the stream ends the loop as well, and is caught here.
    EXPECT_EQ(reader.position, data.bitCount);
    return text;
}

// Texts of many short runs from pools that stress every class boundary.
std::string RandomText(std::mt19937& random, int32_t length) {
    // The last two pools hold Kanji lead and trail bytes, so that neighbouring runs form whole
    // pairs, lone halves and pairs just outside the ranges. The 5 in the draw below must match the
    // number of pools.
    static const std::string Pools[] = {
        "0123456789", "ABCXYZ $%*+-./:", "abz~@[`{\x7F", "\x81\x88\x9F\xE0\xE9\xEB", "\x40\x7F\xA0\xBF\xC0\xFC\xFD\xFF",
    };
    std::string text;
    while (Length(text) < length) {
        const std::string& pool = Pools[random() % 5];
        const int32_t run = 1 + int32_t(random() % 4);
        for (int32_t i = 0; i < run && Length(text) < length; ++i) {
            const bool anyByte = random() % 8 == 0;
            text += anyByte ? char(1 + random() % 255) : pool[random() % pool.size()];
        }
    }
    return text;
}

TEST(SegmentTableInvariants, HoldForRandomTextsInEveryGroup) {
    SegmentTable table{};
    std::mt19937 random(20240611);
    for (int32_t round = 0; round < 3000; ++round) {
        const std::string text = RandomText(random, 1 + int32_t(random() % 120));
        for (VersionGroup group = 0; group < VERSION_GROUP_COUNT; ++group) {
            SCOPED_TRACE(testing::Message() << "round " << round << " group " << group);
            // The order matters: each pass rewrites the table that the step before it left, so
            // bits and count are saved before the next pass runs.
            ClassifyRuns(text.c_str(), Length(text), table);
            ExpectSoundTable(table, text);
            const int32_t runBits = TableBits(table, group);
            const int32_t runCount = table.count;
            MergeAlphanumericPass(group, table);
            ExpectSoundTable(table, text);
            const int32_t alphanumericBits = TableBits(table, group);
            const int32_t alphanumericCount = table.count;
            MergeBytePass(group, table);
            ExpectSoundTable(table, text);
            // Every rework shortens the stream, and only a rework changes the table.
            EXPECT_EQ(alphanumericBits < runBits, alphanumericCount < runCount);
            EXPECT_EQ(TableBits(table, group) < alphanumericBits, table.count < alphanumericCount);
            // A fatal assertion inside ExpectSoundTable returns from that helper alone, so the
            // test has to stop itself.
            if (HasFatalFailure()) return;
        }
    }
}

TEST(SegmentTableInvariants, StreamReadsBackAsTheText) {
    SegmentTable table{};
    DataBitBuffer data{};
    std::mt19937 random(7);
    for (int32_t round = 0; round < 2000; ++round) {
        const std::string text = RandomText(random, 1 + int32_t(random() % 200));
        for (VersionGroup group = 0; group < VERSION_GROUP_COUNT; ++group) {
            SCOPED_TRACE(testing::Message() << "round " << round << " group " << group);
            ASSERT_TRUE(BuildDataStream(text.c_str(), Length(text), group, table, data));
            // The table comes back as it was after merging, so its predicted bits must equal the
            // bits written.
            EXPECT_EQ(data.bitCount, TableBits(table, group));
            ASSERT_EQ(DecodeStream(data, group), text);
        }
    }
}

// The table and the stream with a canary after each, which shows any write past their ends.
struct GuardedBuffers {
    // The members must stay in this order, each guard straight after what it guards. Guards of
    // single bytes need no alignment, so no padding separates them from the end of the table or
    // the stream.
    SegmentTable table;
    std::uint8_t afterTable[4096];
    DataBitBuffer data;
    std::uint8_t afterData[4096];
};

// Not 0, so that zeros written past an end show as well.
constexpr std::uint8_t CANARY = 0x5A;

void PlantCanary(GuardedBuffers& buffers) {
    std::memset(buffers.afterTable, CANARY, sizeof buffers.afterTable);
    std::memset(buffers.afterData, CANARY, sizeof buffers.afterData);
}

void ExpectCanary(const GuardedBuffers& buffers) {
    for (uint8_t byte : buffers.afterTable) ASSERT_EQ(byte, CANARY);
    for (uint8_t byte : buffers.afterData) ASSERT_EQ(byte, CANARY);
}

// The longest texts any symbol holds, with the most runs, the longest runs and a lead byte last.
TEST(SegmentTableInvariants, NoTextWritesOutsideTheTable) {
    std::mt19937 random(99);
    // The extra repetition makes up for the rounded-down division before the cut to the exact
    // length. Cutting may split a unit: 7088 bytes of the three-byte unit end with the lead byte
    // 88.
    const auto longest = [](const std::string& unit, int32_t length = TEXT_LENGTH_LIMIT) {
        return test::Repeat(unit, length / Length(unit) + 1).substr(0, size_t(length));
    };
    std::vector<std::string> texts = {
        longest("1A"),
        longest("a1"),
        longest("A\x88\x9F"),
        longest("A\x88\x9F", TEXT_LENGTH_LIMIT - 1),
        longest("1a"),
        longest("1"),
        longest("a"),
        longest("\x88\x9F"),
        "\x88",
        "abc\x88",
        test::Repeat("\x88\x9F", 100) + "\x9F",  // a lead byte last
    };
    for (int32_t length : {1, 2, 7088, TEXT_LENGTH_LIMIT}) texts.push_back(RandomText(random, length));
    GuardedBuffers buffers{};
    for (const std::string& text : texts) {
        for (VersionGroup group = 0; group < VERSION_GROUP_COUNT; ++group) {
            SCOPED_TRACE(testing::Message() << "length " << text.size() << " group " << group);
            PlantCanary(buffers);
            // The text without its terminating NUL, so that reading past its end shows too.
            const std::vector<char> exact(text.begin(), text.end());
            const bool fits = BuildDataStream(exact.data(), Length(exact), group, buffers.table, buffers.data);
            ExpectCanary(buffers);
            // The table must be sound even when the stream did not fit, for example 7089 letters
            // "a", which need 56712 bits for their payload alone.
            ExpectSoundTable(buffers.table, text);
            EXPECT_TRUE(fits ? buffers.data.bitCount <= DATA_BIT_LIMIT : buffers.data.bitCount == -1);
        }
    }
}

TEST(SegmentTableInvariants, TextOfAsManyRunsAsEntriesFillsTheTable) {
    SegmentTable table{};
    const std::string text = test::Repeat("1A", 3545).substr(1);  // 7089 runs fill the table exactly
    ClassifyRuns(text.c_str(), Length(text), table);
    EXPECT_EQ(table.count, SEGMENT_TABLE_SIZE);
    // Dropping the first character makes the text begin and end with "A", so the last entry is
    // alphanumeric.
    EXPECT_EQ(table.modes[SEGMENT_TABLE_SIZE - 1], ModeAlphanumeric);
    EXPECT_EQ(table.lengths[SEGMENT_TABLE_SIZE - 1], 1);
    const std::string digits = test::Repeat("5", TEXT_LENGTH_LIMIT);  // one run as long as any text
    // The table still holds the 7089 entries from above, so this also shows that classification
    // starts over.
    ClassifyRuns(digits.c_str(), Length(digits), table);
    EXPECT_EQ(test::DescribeSegments(table), "N7089");
}

#ifndef NDEBUG
// The driver rejects longer texts; a text of more bytes could have more runs than the table has entries.
TEST(ClassifyRunsDeathTest, AssertsNoMoreBytesThanEntries) {
    SegmentTable table{};
    // One run more than the table has entries, the smallest excess there can be.
    const std::string text = test::Repeat("1A", 3545);  // 7090 runs
    EXPECT_DEATH(ClassifyRuns(text.c_str(), Length(text), table), "");
}
#endif

}  // namespace
}  // namespace zel
