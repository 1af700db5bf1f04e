#include "interface/encode_driver.h"

#include <gtest/gtest.h>

#include <vector>

#include "interface/encoder_state.h"

namespace zel {
namespace {

TEST(DecideVersion, FollowsTheRequestedVersionAndGrowth) {
    struct Case {
        int32_t requested, found, allowGrowth, used;
    };
    const Case cases[] = {
        {0, 1, 0, 1},  {0, 40, 1, 40}, {5, 3, 0, 5},   {5, 5, 0, 5},    {40, 27, 0, 40},
        {3, 5, 1, 5},  {3, 5, 0, 0},   {3, 5, -7, 5},  {12, 10, 0, 12}, {9, 10, 1, 10},
        {9, 10, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecideVersion(c.requested, c.found, c.allowGrowth), c.used)
            << c.requested << " " << c.found << " " << c.allowGrowth;
}

// Loads a stream of `bitCount` bits into dataBits the way the stream writer leaves it.
void LoadStream(const std::vector<uint8_t>& bytes, int32_t bitCount) {
    DataBitBuffer& data = encoderState.dataBits;
    data = {};
    for (size_t i = 0; i < bytes.size(); ++i) data.bytes[i] = bytes[i];
    data.bitCount = bitCount;
}

std::vector<uint8_t> DataCodewords(int32_t capacity) {
    const uint8_t* bytes = encoderState.dataBits.bytes;
    return {bytes, bytes + capacity};
}

TEST(CompleteDataCodewords, AddsTerminatorAndAlternatingPadCodewords) {
    // 01234567 as a numeric segment: 41 bits in 6 bytes; version 1 at level M holds 16.
    LoadStream({0x10, 0x20, 0x0C, 0x56, 0x61, 0x80}, 41);
    CompleteDataCodewords(16);
    EXPECT_EQ(encoderState.dataBits.bitCount, 45);
    const std::vector<uint8_t> want = {16, 32, 12, 86, 97, 128, 236, 17, 236, 17, 236, 17, 236, 17, 236, 17};
    EXPECT_EQ(DataCodewords(16), want);
}

TEST(CompleteDataCodewords, ShortensTheTerminatorToTheRoomLeft) {
    struct Case {
        int32_t bitCount, bitCountAfter;
        std::vector<uint8_t> codewords;
    };
    // A capacity of 3 codewords (24 bits), the stream's bits all 1 so the terminator shows.
    const Case cases[] = {
        {24, 24, {0xFF, 0xFF, 0xFF}},  // full: neither terminator nor pad
        {21, 24, {0xFF, 0xFF, 0xF8}},  // three 0 bits, no pad
        {12, 16, {0xFF, 0xF0, 0xEC}},  // four 0 bits, then one pad codeword
        {20, 24, {0xFF, 0xFF, 0xF0}},  // exactly four bits of room
        {0, 4, {0x00, 0xEC, 0x11}},    // pad codewords start with 236 wherever they start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "bit count " << c.bitCount);
        std::vector<uint8_t> stream(3, 0);
        for (int32_t p = 0; p < c.bitCount; ++p) stream[p / 8] |= uint8_t(0x80 >> (p % 8));
        LoadStream(stream, c.bitCount);
        CompleteDataCodewords(3);
        EXPECT_EQ(encoderState.dataBits.bitCount, c.bitCountAfter);
        EXPECT_EQ(DataCodewords(3), c.codewords);
        EXPECT_EQ(encoderState.dataBits.bytes[3], 0);  // nothing past the capacity
    }
}

TEST(CompleteDataCodewords, FillsTheWholeLargestCapacity) {
    LoadStream({0x40, 0x10}, 12);
    CompleteDataCodewords(2956);
    EXPECT_EQ(encoderState.dataBits.bytes[2], 0xEC);
    EXPECT_EQ(encoderState.dataBits.bytes[2955], 0x11);
}

}  // namespace
}  // namespace zel
