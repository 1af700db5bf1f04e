#include "interface/encode_driver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "interface/encoder_state.h"
#include "reference/encode_driver.h"
#include "support/digits_example.h"
#include "version_table.h"

namespace zel {
namespace {

namespace digits_example = zel::test::digits_example;

// The library's decision and the plain one, from the same table.
TEST(DecideVersion, FollowsTheRequestedVersionAndGrowth) {
    struct Case {
        int32_t requested, found, allowGrowth, used;
    };
    const Case cases[] = {
        {0, 1, 0, 1}, {0, 40, 1, 40}, {5, 3, 0, 5},    {5, 5, 0, 5},   {40, 27, 0, 40}, {3, 5, 1, 5},
        {3, 5, 0, 0}, {3, 5, -7, 5},  {12, 10, 0, 12}, {9, 10, 1, 10}, {9, 10, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.requested << " " << c.found << " " << c.allowGrowth);
        EXPECT_EQ(DecideVersion(c.requested, c.found, c.allowGrowth), c.used);
        EXPECT_EQ(reference::DecideVersion(c.requested, c.found, c.allowGrowth), c.used);
    }
}

reference::EncoderState plain;

// One call through both encoders, one after another, so that each call also starts from what the
// last one left: result, level, mask, version, data codewords, sequence and matrix agree.
void ExpectSameCall(int32_t level, int32_t version, int32_t allowGrowth, int32_t mask, const std::string& text) {
    SCOPED_TRACE(testing::Message() << "level " << level << " version " << version << " growth " << allowGrowth
                                    << " mask " << mask << ", " << text.size() << " bytes");
    const bool built = EncodeSymbol(level, version, allowGrowth, mask, text.c_str());
    ASSERT_EQ(built, reference::EncodeSymbol(plain, level, version, allowGrowth, mask, text.c_str()));
    const EncoderState& state = encoderState;
    EXPECT_EQ(state.level, plain.level);
    EXPECT_EQ(state.mask, plain.mask);
    ASSERT_EQ(state.version, plain.version);
    EXPECT_EQ(state.symbolSize, plain.symbolSize);
    if (built) {
        const auto dataCount = static_cast<size_t>(VersionTable[state.version].dataCodewordCount[level]);
        EXPECT_EQ(std::memcmp(state.dataBits.bytes, plain.dataBits.bytes, dataCount), 0);
        ASSERT_EQ(state.codewords.count, plain.codewords.count);
        EXPECT_EQ(std::memcmp(state.codewords.bytes, plain.codewords.bytes, size_t(plain.codewords.count)), 0);
    }
    EXPECT_EQ(std::memcmp(state.matrix, plain.matrix, sizeof plain.matrix), 0);
}

TEST(PlainEncoder, BuildsWhatTheLibraryBuilds) {
    const std::string kanji = "\x93\x5F\xE4\xAA";
    ExpectSameCall(digits_example::LEVEL, 0, 0, -1, digits_example::TEXT);
    ExpectSameCall(0, 0, 0, -1, std::string(1367, 'a'));  // version 26, then a smaller symbol
    ExpectSameCall(3, 5, 0, 4, "HELLO WORLD 123 hello");
    ExpectSameCall(2, 3, 0, -1, std::string(200, '7'));   // too long for version 3, no growth
    ExpectSameCall(2, 3, 1, -1, std::string(200, '7'));   // grows
    ExpectSameCall(1, 12, 0, 6, "a123456b" + kanji);      // group 1 from the request
    ExpectSameCall(0, 0, 1, -1, std::string(7089, '9'));  // the longest text
    ExpectSameCall(0, 0, 1, -1, std::string(7090, '9'));  // one more
    ExpectSameCall(1, 40, 0, -1, std::string(2000, '1') + std::string(500, 'Q'));
    ExpectSameCall(4, 0, 0, -1, "level out of range");
    ExpectSameCall(0, 41, 0, -1, "version out of range");
    ExpectSameCall(0, 0, 0, 8, "mask out of range");
    ExpectSameCall(0, 0, 0, -1, "");
    std::string kanjiText;
    for (int i = 0; i < 842; ++i) kanjiText += kanji.substr(i % 2 * 2, 2);
    ExpectSameCall(0, 0, 0, 2, kanjiText);  // 842 Kanji characters fill version 26 at level L
}

// The plain encoder alone gives the standard's example, so the comparison cannot pass on a fault
// both share.
TEST(PlainEncoder, EncodesTheStandardsExample) {
    reference::EncoderState example{};
    ASSERT_TRUE(reference::EncodeSymbol(example, digits_example::LEVEL, 0, 0, -1, digits_example::TEXT));
    EXPECT_EQ(example.version, digits_example::VERSION);
    EXPECT_EQ(example.mask, digits_example::CHOSEN_MASK);
    ASSERT_EQ(example.codewords.count, static_cast<int32_t>(digits_example::Codewords.size()));
    EXPECT_TRUE(
        std::equal(digits_example::Codewords.begin(), digits_example::Codewords.end(), example.codewords.bytes));
}

}  // namespace
}  // namespace zel
