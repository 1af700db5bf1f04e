/*
 * Encodes texts through the C interface or EncodeSymbol, then reads the segments, version, bit
 * count and data codewords left in the shared encoderState. Later encodes overwrite that state, so
 * checks directly follow their call. Expected values were fixed by hand, except in the byte sweep,
 * where the segment table predicts the bit count. Failure cases first plant a symbol, to show that
 * a failed call keeps it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QrEncoderDll.h"
#include "data/data_test_support.h"
#include "data/data_words.h"
#include "interface/encode_driver.h"
#include "interface/encoder_state.h"
#include "support/digits_example.h"
#include "support/previous_symbol.h"

namespace zel {
namespace {

using test::DescribeSegments;
using test::Length;
using test::Repeat;
namespace digits_example = zel::test::digits_example;

constexpr int32_t L = 0, M = 1, Q = 2, H = 3;

// The data codewords the driver left in the encoder state.
std::vector<uint8_t> DataCodewords(int32_t count) {
    // Copies the bytes out, so the result survives the next encode; count is in codewords of 8
    // bits, not bits.
    const uint8_t* bytes = encoderState.dataBits.bytes;
    return {bytes, bytes + count};
}

using zel::test::ExpectPreviousSymbolKept;
using zel::test::PlantPreviousSymbol;

TEST(DataDriver, EightDigitsAtLevelMFillVersionOne) {
    ASSERT_EQ(zelQrEncoder_Encode(digits_example::LEVEL, 0, 1, -1, digits_example::TEXT), 0);
    EXPECT_EQ(zelQrEncoder_Version(), digits_example::VERSION);
    EXPECT_EQ(zelQrEncoder_SymbolSize(), 21);
    EXPECT_EQ(DescribeSegments(encoderState.segments), "N8");
    EXPECT_EQ(encoderState.dataBits.bitCount, digits_example::TERMINATED_BITS);
    EXPECT_EQ(DataCodewords(Length(digits_example::DataCodewords)), digits_example::DataCodewords);
}

struct CompletionCase {
    const char* name;
    int32_t level;
    std::string text;
    // Zero bits up to the byte boundary and pad codewords are not counted: "abcdef" takes 4 + 8 +
    // 48 = 60 bits, the terminator makes 64, and the pad 0xEC leaves it at 64.
    int32_t bitCount;  // after the terminator
    std::vector<uint8_t> codewords;
};

TEST(DataDriver, TerminatorAndPadFollowTheRoomLeftInVersionOne) {
    const CompletionCase cases[] = {
        {"128 bits fill 16 codewords: no terminator, no pad",
         M,
         "0123456789012345678901234567890123",
         128,
         {0x10, 0x88, 0x0C, 0x56, 0x6A, 0x6E, 0x14, 0xEA, 0x8D, 0xF7, 0xA1, 0xED, 0xC8, 0xC5, 0x40, 0xC3}},
        {"101 bits of 104: three 0 bits, no pad",
         Q,
         "01234567890123456789012345",
         104,
         {0x10, 0x68, 0x0C, 0x56, 0x6A, 0x6E, 0x14, 0xEA, 0x8D, 0xF7, 0xA1, 0xED, 0x68}},
        {"60 bits of 72: four 0 bits and one pad codeword",
         H,
         "abcdef",
         64,
         {0x40, 0x66, 0x16, 0x26, 0x36, 0x46, 0x56, 0x60, 0xEC}},
    };
    for (const CompletionCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(EncodeSymbol(c.level, 0, 0, -1, c.text.c_str()));
        EXPECT_EQ(encoderState.version, 1);
        EXPECT_EQ(encoderState.dataBits.bitCount, c.bitCount);
        EXPECT_EQ(DataCodewords(Length(c.codewords)), c.codewords);
    }
}

struct VersionCase {
    const char* name;
    // A request of 0 leaves the version to the search, even with allowGrowth 0; with a nonzero
    // request, allowGrowth decides whether a text that is too long moves up or fails.
    int32_t level, requested, allowGrowth;
    std::string text;
    int32_t version;   // 0: the call fails
    int32_t bitCount;  // after the terminator
    const char* segments;
};

TEST(DataDriver, DecidesTheVersionFromTheRequestAndTheSearch) {
    // The 231 letters need 4 + 8 + 1848 = 1860 bits in version 9, which holds 1856, so growth
    // crosses into the next group, where the 16-bit count gives 1868, or 1872 with the terminator.
    // For "a123456b", splitting off the digits costs 74 bits against 76 with the short counts, but
    // 92 against 84 in version 10, hence one byte segment.
    const VersionCase cases[] = {
        {"5 requested, 3 needed", L, 5, 0, Repeat("a", 40), 5, 336, "B40"},
        {"3 requested, 5 needed, growth", L, 3, 1, Repeat("a", 90), 5, 736, "B90"},
        {"3 requested, 5 needed, no growth", L, 3, 0, Repeat("a", 90), 0, 0, "B90"},
        {"12 requested for a short text", L, 12, 0, "hello", 12, 64, "B5"},
        {"9 requested, group 1 needed, growth", L, 9, 1, Repeat("a", 231), 10, 1872, "B231"},
        {"9 requested, group 1 needed, no growth", L, 9, 0, Repeat("a", 231), 0, 0, "B231"},
        {"3000 alternating characters", L, 0, 0, Repeat("1A", 1500), 33, 16521, "A3000"},
        {"3000 alternating characters, 40 requested", L, 40, 0, Repeat("1A", 1500), 40, 16521, "A3000"},
        {"7089 digits fill version 40", L, 0, 1, Repeat("1", 7089), 40, 23648, "N7089"},
        {"segmented for the group of version 10", L, 10, 0, "a123456b", 10, 88, "B8"},
    };
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlantPreviousSymbol();
        const int32_t result = zelQrEncoder_Encode(c.level, c.requested, c.allowGrowth, -1, c.text.c_str());
        EXPECT_EQ(result, c.version != 0 ? 0 : 1);
        // Checked for failures too: segmentation has already replaced the table when no version
        // fits, though the previous symbol stays.
        EXPECT_EQ(DescribeSegments(encoderState.segments), c.segments);
        if (c.version == 0) {
            ExpectPreviousSymbolKept();
            continue;
        }
        EXPECT_EQ(zelQrEncoder_Version(), c.version);
        EXPECT_EQ(zelQrEncoder_SymbolSize(), 4 * c.version + 17);
        EXPECT_EQ(encoderState.dataBits.bitCount, c.bitCount);
    }
}

TEST(DataDriver, StreamOfARequestedHigherGroupKeepsItsCountWidths) {
    ASSERT_TRUE(EncodeSymbol(L, 12, 0, -1, "hello"));
    // The 16-bit count shifts the text by half a byte: 'h' (0x68) straddles the third and fourth
    // bytes. An 8-bit count would start 0x40, 0x56.
    const std::vector<uint8_t> start = {0x40, 0x00, 0x56, 0x86};  // 0100, then 5 in 16 bits
    EXPECT_EQ(DataCodewords(4), start);
}

TEST(DataDriver, TextsThatNoVersionHoldsFailAndKeepThePreviousSymbol) {
    struct Case {
        const char* name;
        int32_t level;
        std::string text;
    };
    // The first four are one character over what version 40 holds at L, 23648 bits: 7090 digits
    // need 4 + 14 + 23634 = 23652.
    const Case cases[] = {
        {"7090 digits", L, Repeat("1", 7090)},
        {"4297 capitals", L, Repeat("Q", 4297)},
        {"2954 letters", L, Repeat("q", 2954)},
        {"1818 Kanji", L, Repeat("\x88\x9F", 1818)},
        {"7089 digits at M", M, Repeat("1", 7089)},
        {"7089 bytes of every kind", L,
         Repeat(std::string("\x01\x7F\x80\xFF"
                            "a",
                            5),
                1417) +
             "abcd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlantPreviousSymbol();
        EXPECT_EQ(zelQrEncoder_Encode(c.level, 0, 1, 5, c.text.c_str()), 1);
        // The level and mask of the failed call are reported, while the symbol itself stays the
        // earlier one.
        EXPECT_EQ(zelQrEncoder_ErrorCorrectionLevel(), c.level);
        EXPECT_EQ(zelQrEncoder_Masking(), 5);
        ExpectPreviousSymbolKept();
    }
}

char ExpectedClass(uint8_t byte) {
    // Digits come first because the alphanumeric set contains them too.
    if (byte >= '0' && byte <= '9') return 'N';
    return AlphanumericValues[byte] >= 0 ? 'A' : 'B';
}

TEST(DataDriver, EveryByteValueInAnyPositionEncodes) {
    // Starts at 1 because a zero byte would end the C string.
    for (int value = 1; value < 256; ++value) {
        const char byte = static_cast<char>(value);
        SCOPED_TRACE(testing::Message() << "byte " << value);
        ASSERT_TRUE(EncodeSymbol(H, 0, 0, -1, std::string(1, byte).c_str()));
        EXPECT_EQ(DescribeSegments(encoderState.segments), std::string(1, ExpectedClass(uint8_t(value))) + "1");
        // The neighbours put the byte before, after and between other classes; doubled or after
        // 0x88 it may form a Kanji pair.
        const std::string texts[] = {
            std::string(1, byte) + "1",   "1" + std::string(1, byte), "A" + std::string(1, byte) + "a",
            std::string(2, byte),         std::string(1, byte) + "@", "\x88" + std::string(1, byte),
            "abc" + std::string(1, byte),
        };
        for (const std::string& text : texts) {
            ASSERT_TRUE(EncodeSymbol(H, 0, 0, -1, text.c_str())) << text;
            EXPECT_EQ(encoderState.version, 1);
            // The full 4-bit terminator always fits: four characters as bytes take 4 + 8 + 32 = 44
            // of the 72 bits at H.
            EXPECT_EQ(test::TableBits(encoderState.segments, 0) + 4, encoderState.dataBits.bitCount) << text;
        }
    }
}

}  // namespace
}  // namespace zel
