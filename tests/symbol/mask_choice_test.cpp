#include "symbol/mask_choice.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "penalty_reference.h"
#include "symbol/format_info.h"
#include "symbol/function_patterns.h"
#include "symbol/placement.h"
#include "symbol_fixtures.h"

namespace zel {
namespace {

using test::CopyMatrix;
using test::SizeOf;

// Function patterns and codewords in the matrix, before any mask.
void LayUnmasked(int version, int level, const std::vector<std::uint8_t>& codewords) {
    test::StartSymbol(version, level);
    test::SetCodewords(codewords);
    PlaceFunctionPatterns();
    PlaceDataModules();
}

std::vector<std::uint8_t> RandomCodewords(int version, std::mt19937& random) {
    std::vector<std::uint8_t> codewords(static_cast<size_t>(VersionTable[version].codewordCount));
    for (auto& c : codewords) c = static_cast<std::uint8_t>(random());
    return codewords;
}

// Digits filling most of the capacity, so that the data area has long regular stretches.
std::vector<std::uint8_t> DigitCodewords(int version, int level) {
    const int count = VersionTable[version].dataCodewordCount[level] * 8 * 3 / 10 - 10;
    std::string digits;
    for (int i = 0; i < count; ++i) digits.push_back(static_cast<char>('0' + (i * i + version) % 10));
    return test::NumericCodewords(digits, version, level);
}

// What the builder would see: every mask tried in the matrix, scored rule by rule.
std::array<std::int32_t, MASK_COUNT> ReferenceScores() {
    const auto unmasked = CopyMatrix();
    std::array<std::int32_t, MASK_COUNT> scores{};
    for (int k = 0; k < MASK_COUNT; ++k) {
        ApplyMask(k);
        DrawFormatBits(k);
        scores[static_cast<size_t>(k)] = reference::ScorePenalty();
    }
    for (int x = 0; x < MATRIX_SIZE; ++x)
        for (int y = 0; y < MATRIX_SIZE; ++y)
            encoderState.matrix[x][y] = unmasked[static_cast<size_t>(x * MATRIX_SIZE + y)];
    return scores;
}

std::array<std::int32_t, MASK_COUNT> CandidateScores() {
    std::int32_t scores[MASK_COUNT];
    ScoreMaskCandidates(scores);
    std::array<std::int32_t, MASK_COUNT> result{};
    for (int k = 0; k < MASK_COUNT; ++k) result[static_cast<size_t>(k)] = scores[k];
    return result;
}

TEST(ScoreMaskCandidates, MatchesTheRulesOnEveryMaskOfEveryVersion) {
    std::mt19937 random(8);
    for (int v = VERSION_MIN; v <= VERSION_MAX; ++v)
        for (bool digits : {false, true}) {
            const int level = (v + digits) % 4;
            SCOPED_TRACE(testing::Message() << "version " << v << " level " << level << " digits " << digits);
            LayUnmasked(v, level, digits ? DigitCodewords(v, level) : RandomCodewords(v, random));
            const auto unmasked = CopyMatrix();
            ASSERT_EQ(CandidateScores(), ReferenceScores());
            EXPECT_EQ(CopyMatrix(), unmasked);
        }
}

TEST(ScoreMaskCandidates, GivesTheScoresOfTheDigitsSymbol) {
    LayUnmasked(1, 1, test::kDigitsCodewords);
    const std::array<std::int32_t, MASK_COUNT> want = {1057, 1053, 1037, 1052, 1090, 1197, 1099, 1046};
    EXPECT_EQ(CandidateScores(), want);
    EXPECT_EQ(ChooseMask(), 2);
}

// The candidates take the format cells from their own mask, whatever an earlier mask left there.
TEST(ScoreMaskCandidates, IgnoresTheFormatAndMaskBitsLeftInTheMatrix) {
    std::mt19937 random(12);
    for (int v : {1, 6, 7, 21, 40}) {
        SCOPED_TRACE(v);
        LayUnmasked(v, 2, RandomCodewords(v, random));
        const auto fresh = CandidateScores();
        ApplyMask(6);
        DrawFormatBits(6);
        EXPECT_EQ(CandidateScores(), fresh);
        EXPECT_EQ(ReferenceScores(), fresh);
    }
}

TEST(ChooseMask, TakesTheFirstLowestScore) {
    std::mt19937 random(5);
    int ties = 0;
    for (int round = 0; round < 200; ++round) {
        const int v = 1 + round % 5;
        LayUnmasked(v, round % 4, RandomCodewords(v, random));
        const auto scores = ReferenceScores();
        int want = 0;
        for (int k = 1; k < MASK_COUNT; ++k)
            if (scores[static_cast<size_t>(k)] < scores[static_cast<size_t>(want)]) want = k;
        for (int k = want + 1; k < MASK_COUNT; ++k)
            ties += scores[static_cast<size_t>(k)] == scores[static_cast<size_t>(want)];
        ASSERT_EQ(ChooseMask(), want) << "round " << round;
    }
    EXPECT_GT(ties, 0) << "no round had two masks sharing the lowest score";
}

}  // namespace
}  // namespace zel
