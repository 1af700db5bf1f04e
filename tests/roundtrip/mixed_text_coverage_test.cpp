#include <gtest/gtest.h>

#include <string>

#include "case_texts.h"
#include "data/segmentation.h"

namespace {

using namespace zel::test;

struct PassCounts {
    int runs;
    int afterAlphanumericPass;
    int afterBytePass;
    bool keepsKanjiBesideOtherModes;
};

PassCounts SegmentInSteps(const std::string& text, int group) {
    zel::SegmentTable segments{};
    PassCounts counts{};
    zel::ClassifyRuns(text.c_str(), static_cast<std::int32_t>(text.size()), segments);
    counts.runs = segments.count;
    zel::MergeAlphanumericPass(group, segments);
    counts.afterAlphanumericPass = segments.count;
    zel::MergeBytePass(group, segments);
    counts.afterBytePass = segments.count;
    for (int e = 0; e < segments.count; ++e) {
        if (segments.modes[e] == zel::ModeKanji && segments.count > 1) counts.keepsKanjiBesideOtherModes = true;
    }
    return counts;
}

constexpr int VersionInGroup[3] = {9, 18, 33};

// The mixed texts of the round-trip table are only worth their symbols while they keep
// making the segmentation merge: each pass, in every version group.
TEST(MixedTexts, MakeBothMergePassesWorkInEveryVersionGroup) {
    for (int group = 0; group < 3; ++group) {
        SCOPED_TRACE(testing::Message() << "group " << group);
        const int version = VersionInGroup[group];
        const PassCounts alphanumeric = SegmentInSteps(MakeCaseText(KindMixedAlphanumericPass, version, 1, 80), group);
        EXPECT_LT(alphanumeric.afterAlphanumericPass, alphanumeric.runs);
        const PassCounts bytes = SegmentInSteps(MakeCaseText(KindMixedBytePass, version, 1, 80), group);
        EXPECT_LT(bytes.afterAlphanumericPass, bytes.runs);
        EXPECT_LT(bytes.afterBytePass, bytes.afterAlphanumericPass);
        const PassCounts kanji = SegmentInSteps(MakeCaseText(KindMixedKanji, version, 1, 80), group);
        EXPECT_LT(kanji.afterAlphanumericPass, kanji.runs);
        EXPECT_LT(kanji.afterBytePass, kanji.afterAlphanumericPass);
        EXPECT_TRUE(kanji.keepsKanjiBesideOtherModes);
    }
}

// Numeric runs of 7 and 8 digits between letters join them only from versions 10 and 27
// on, so one and the same text is segmented three different ways.
TEST(MixedTexts, AlphanumericTextSegmentsDifferentlyPerVersionGroup) {
    const std::string text = MakeCaseText(KindMixedAlphanumericPass, 20, 1, 80);
    const int perGroup[3] = {SegmentInSteps(text, 0).afterBytePass, SegmentInSteps(text, 1).afterBytePass,
                             SegmentInSteps(text, 2).afterBytePass};
    EXPECT_GT(perGroup[0], perGroup[1]);
    EXPECT_GT(perGroup[1], perGroup[2]);
}

}  // namespace
