#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

#include "data/bit_stream.h"
#include "data/segmentation.h"
#include "data_test_support.h"
#include "random_segment_texts.h"
#include "reference/bit_stream.h"
#include "reference/segmentation.h"
#include "support/digits_example.h"

namespace zel {
namespace {

using test::Length;
namespace digits_example = zel::test::digits_example;

bool SameBuffer(const DataBitBuffer& a, const DataBitBuffer& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

int32_t RandomBitCount(std::mt19937& random) {
    switch (random() % 4) {
        case 0:
            return -1 - int32_t(random() % 3);
        case 1:
            return DATA_BIT_LIMIT - 20 + int32_t(random() % 24);  // on both sides of the end
        default:
            return int32_t(random() % (DATA_BIT_LIMIT + 1));
    }
}

TEST(BitStreamReference, AppendBitsAgreesOverAnyEarlierContent) {
    DataBitBuffer actual{}, expected{};
    std::mt19937 random(31337);
    for (int32_t round = 0; round < 20000; ++round) {
        // Earlier content at random, so that only 1 bits may be set and no other bit changes.
        const uint8_t fill = round % 3 == 0 ? 0 : uint8_t(random());
        std::memset(expected.bytes, fill, sizeof expected.bytes);
        for (int32_t i = 0; i < 16; ++i) expected.bytes[random() % DATA_BYTE_LIMIT] = uint8_t(random());
        expected.bitCount = 0;
        actual = expected;
        const int32_t bitCount = RandomBitCount(random);
        const int32_t value = int32_t(random());
        const int32_t width = int32_t(random() % 19) - 1;
        SCOPED_TRACE(testing::Message() << bitCount << " " << value << " " << width);
        ASSERT_EQ(AppendBits(actual.bytes, bitCount, value, width),
                  reference::AppendBits(expected.bytes, bitCount, value, width));
        ASSERT_TRUE(SameBuffer(actual, expected));
    }
}

// Both writers work on the same table into buffers of their own; the bytes of a stream that did
// not fit mean nothing, so only its result and bit count are compared.
struct StreamBuffers {
    SegmentTable table;
    DataBitBuffer actual;
    DataBitBuffer expected;
};

// Every code of the writer that this build runs: each is compared with the plain writer.
constexpr StreamCode StreamCodes[] = {StreamCode::WORDS, StreamCode::VECTORS_16};

void ExpectStreamAsReference(const std::string& text, VersionGroup group, StreamBuffers& buffers) {
    SCOPED_TRACE(testing::Message() << "length " << text.size() << " group " << group);
    reference::SegmentText(text.data(), Length(text), group, buffers.table);
    const bool fits = reference::WriteDataStream(text.data(), group, buffers.table, buffers.expected);
    for (StreamCode code : StreamCodes) {
        if (!StreamCodeAvailable(code)) continue;
        SCOPED_TRACE(testing::Message() << "code " << int(code));
        const bool written =
            WriteDataStreamWith(code, text.data(), group, SHIFT_JIS_READING, buffers.table, buffers.actual);
        EXPECT_EQ(written, fits);
        EXPECT_EQ(buffers.actual.bitCount, buffers.expected.bitCount);
        // The writer leaves the bytes past the stream as they were, so the stream's own are compared.
        if (written) {
            EXPECT_EQ(test::StreamBytes(buffers.actual), test::StreamBytes(buffers.expected));
        }
    }
}

TEST(BitStreamReference, StreamsAgreeOnRandomTexts) {
    StreamBuffers buffers{};
    std::mt19937 random(8086);
    for (int32_t round = 0; round < 2000; ++round) {
        const std::string text = test::RandomText(random, 1 + int32_t(random() % 300));
        for (VersionGroup group = 0; group < VERSION_GROUP_COUNT; ++group)
            ExpectStreamAsReference(text, group, buffers);
        if (HasFailure()) return;
    }
}

// Long texts fill the buffer exactly or run past its end, up to the longest text any symbol holds.
TEST(BitStreamReference, StreamsAgreeWhereTheBufferEnds) {
    StreamBuffers buffers{};
    std::mt19937 random(6502);
    const std::string units[] = {"a", "1", "A", "\x88\x9F", "1a", "abcdefgh1"};
    for (const std::string& unit : units)
        for (int32_t length : {2950, 2953, 2954, 3000, 3634, 3636, 4296, 4297, 7088, TEXT_LENGTH_LIMIT}) {
            const std::string text = test::Repeat(unit, length / Length(unit) + 1).substr(0, size_t(length));
            for (VersionGroup group = 0; group < VERSION_GROUP_COUNT; ++group)
                ExpectStreamAsReference(text, group, buffers);
        }
    for (int32_t round = 0; round < 60; ++round) {
        const std::string text = test::RandomText(random, 2000 + int32_t(random() % (TEXT_LENGTH_LIMIT - 1999)));
        for (VersionGroup group = 0; group < VERSION_GROUP_COUNT; ++group)
            ExpectStreamAsReference(text, group, buffers);
    }
}

// A segment of every mode and of every length up to a few words after each start bit: a numeric
// segment of 0 to 7 digits before it moves its start, so that byte payloads are written at every
// shift and each writer's last, partial field is reached.
TEST(BitStreamReference, SegmentsAgreeAfterEveryStartBit) {
    StreamBuffers buffers{};
    const std::string characters[] = {"9", "Z", "z", "\x88\x9F"};
    for (int32_t digits = 0; digits <= 7; ++digits)
        for (uint8_t mode = ModeNumeric; mode <= ModeKanji; ++mode)
            for (int32_t count = 1; count <= 72; ++count)
                for (VersionGroup group = 0; group < VERSION_GROUP_COUNT; ++group) {
                    const std::string text = test::Repeat("1", digits) + test::Repeat(characters[mode], count);
                    SegmentTable& table = buffers.table;
                    table.count = 0;
                    if (digits > 0) table.modes[table.count] = ModeNumeric, table.lengths[table.count++] = digits;
                    table.modes[table.count] = mode;
                    table.lengths[table.count++] = Length(text) - digits;
                    SCOPED_TRACE(testing::Message() << digits << " digits, mode " << int(mode) << ", " << count
                                                    << " characters, group " << group);
                    ASSERT_TRUE(reference::WriteDataStream(text.data(), group, table, buffers.expected));
                    for (StreamCode code : StreamCodes) {
                        if (!StreamCodeAvailable(code)) continue;
                        SCOPED_TRACE(testing::Message() << "code " << int(code));
                        ASSERT_TRUE(
                            WriteDataStreamWith(code, text.data(), group, SHIFT_JIS_READING, table, buffers.actual));
                        ASSERT_EQ(buffers.actual.bitCount, buffers.expected.bitCount);
                        ASSERT_EQ(test::StreamBytes(buffers.actual), test::StreamBytes(buffers.expected));
                    }
                }
}

// Random streams of every length from empty to full, in capacities from one codeword to the
// largest: both forms complete them alike, and the plain one gives the standard's example.
TEST(BitStreamReference, CompletesTheDataCodewordsAsTheLibraryDoes) {
    std::mt19937 random(1977);
    for (int32_t round = 0; round < 3000; ++round) {
        const int32_t capacity = round < 2000 ? 1 + int32_t(random() % 40) : 1 + int32_t(random() % DATA_BYTE_LIMIT);
        const int32_t bitCount = int32_t(random() % (8 * capacity + 1));
        DataBitBuffer fast{};
        for (int32_t i = 0; i < (bitCount + 7) / 8; ++i) fast.bytes[i] = uint8_t(random());
        if (bitCount % 8 != 0) fast.bytes[bitCount / 8] &= uint8_t(0xFF00 >> (bitCount % 8));
        fast.bitCount = bitCount;
        DataBitBuffer plain = fast;
        // The library's writer leaves the bytes past the stream as they were; the plain one clears them.
        for (int32_t i = (bitCount + 7) / 8; i < capacity; ++i) fast.bytes[i] = uint8_t(random());
        SCOPED_TRACE(testing::Message() << "bit count " << bitCount << " capacity " << capacity);
        CompleteDataCodewords(fast, capacity);
        reference::CompleteDataCodewords(plain, capacity);
        ASSERT_EQ(fast.bitCount, plain.bitCount);
        ASSERT_TRUE(std::equal(fast.bytes, fast.bytes + capacity, plain.bytes));
    }
    DataBitBuffer example{};
    std::copy(digits_example::Stream.begin(), digits_example::Stream.end(), example.bytes);
    example.bitCount = digits_example::STREAM_BITS;
    reference::CompleteDataCodewords(example, Length(digits_example::DataCodewords));
    EXPECT_EQ(example.bitCount, digits_example::TERMINATED_BITS);
    EXPECT_TRUE(std::equal(digits_example::DataCodewords.begin(), digits_example::DataCodewords.end(), example.bytes));
}

}  // namespace
}  // namespace zel
