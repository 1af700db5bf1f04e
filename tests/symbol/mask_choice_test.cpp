/*
 * Checks the penalty scores of the eight masks, and the mask chosen from them, against a plain
 * reference. Each test lays a TestSymbol without a mask; the reference scores its byte matrix,
 * while DrawPlanes builds the library's bit planes from the same version and codewords. Both sides
 * must therefore start from one symbol for their scores to be comparable. The codewords are
 * random, digits or one repeated byte, and the random ones come from fixed seeds, so a failure
 * repeats on the next run.
 */
#include "symbol/mask_choice.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "reference/mask_choice.h"
#include "support/digits_example.h"
#include "symbol/format_info.h"
#include "symbol/function_patterns.h"
#include "symbol/placement.h"
#include "symbol_fixtures.h"

namespace zel {
namespace {

using test::SizeOf;
using test::TestSymbol;
namespace digits_example = zel::test::digits_example;

// Function patterns and codewords in the matrix, before any mask.
void LayUnmasked(TestSymbol& symbol, int version, int level, const std::vector<std::uint8_t>& codewords) {
    // Afterwards the symbol holds both forms of its content: the matrix that the reference reads
    // and the codewords that DrawPlanes reads.
    test::StartSymbol(symbol, version, level, codewords);
    test::LayUnmasked(symbol);
}

// Error correction places get random bytes too, so the symbol need not decode; scoring looks only
// at modules. The generator is passed by reference, so that successive calls give different
// codewords.
std::vector<std::uint8_t> RandomCodewords(int version, std::mt19937& random) {
    std::vector<std::uint8_t> codewords(static_cast<size_t>(VersionTable[version].codewordCount));
    for (auto& c : codewords) c = static_cast<std::uint8_t>(random());
    return codewords;
}

// Digits filling most of the capacity, so that the data area has long regular stretches.
std::vector<std::uint8_t> DigitCodewords(int version, int level) {
    // Three digits take ten bits, and ten digits fewer than fit leave room for the segment header.
    // With 19 data codewords: 19 * 8 * 3 / 10 = 45, less 10 is 35 digits.
    const int count = VersionTable[version].dataCodewordCount[level] * 8 * 3 / 10 - 10;
    std::string digits;
    // The last digit of i * i repeats every ten steps, so version 1 gives 1250767052 over and
    // over.
    for (int i = 0; i < count; ++i) digits.push_back(static_cast<char>('0' + (i * i + version) % 10));
    return test::NumericCodewords(digits, version, level);
}

// What the builder would see: every mask tried on the symbol, scored rule by rule.
std::array<std::int32_t, MASK_COUNT> ReferenceScores(const TestSymbol& symbol) {
    return reference::ScoreMaskCandidates(symbol.matrix, SizeOf(symbol), symbol.level);
}

// The builder's planes of the symbol: its function patterns and its codewords placed.
void DrawPlanes(const TestSymbol& symbol, SymbolPlanes& planes) {
    // The function patterns go first: DrawFunctionPlanes clears the lanes in use and would wipe
    // codewords placed before it.
    DrawFunctionPlanes(planes, symbol.version);
    PlaceCodewordBits(planes, symbol.codewords, SizeOf(symbol));
}

// The scores are copied into a std::array because gtest's equality checks compare built-in arrays
// by address, not by content.
std::array<std::int32_t, MASK_COUNT> CandidateScores(const TestSymbol& symbol) {
    SymbolPlanes planes;
    DrawPlanes(symbol, planes);
    std::int32_t scores[MASK_COUNT];
    ScoreMaskCandidates(planes, SizeOf(symbol), symbol.level, scores);
    std::array<std::int32_t, MASK_COUNT> result{};
    for (int k = 0; k < MASK_COUNT; ++k) result[static_cast<size_t>(k)] = scores[k];
    return result;
}

TEST(ScoreMaskCandidates, MatchesTheRulesOnEveryMaskOfEveryVersion) {
    std::mt19937 random(8);
    for (int v = VERSION_MIN; v <= VERSION_MAX; ++v)
        for (bool digits : {false, true}) {
            // Levels rotate with the version, since the format word differs by level as well as by
            // mask. Version 1 takes level 1 with random codewords and level 2 with digits.
            const int level = (v + digits) % 4;
            SCOPED_TRACE(testing::Message() << "version " << v << " level " << level << " digits " << digits);
            TestSymbol symbol;
            LayUnmasked(symbol, v, level, digits ? DigitCodewords(v, level) : RandomCodewords(v, random));
            ASSERT_EQ(CandidateScores(symbol), ReferenceScores(symbol));
        }
}

// From the builder's planes, in both builds of the masking and scoring, every version.
TEST(ScoreMaskCandidates, MatchesTheRulesFromThePlanesInBothBuilds) {
    std::mt19937 random(9);
    for (int v = VERSION_MIN; v <= VERSION_MAX; ++v) {
        const int level = v % 4;
        TestSymbol symbol;
        LayUnmasked(symbol, v, level, RandomCodewords(v, random));
        const auto expected = ReferenceScores(symbol);
        SymbolPlanes planes;
        DrawPlanes(symbol, planes);
        // The planes are drawn once and go to each code in turn, so a code that changed them would
        // upset the scores of the next.
        for (ScoringCode code : {ScoringCode::PORTABLE, ScoringCode::WIDE_VECTORS, ScoringCode::TERNARY_VECTORS,
                                 ScoringCode::LANE_POPCOUNTS}) {
            SCOPED_TRACE(testing::Message() << "version " << v << " code " << static_cast<int>(code));
            std::int32_t scores[MASK_COUNT];
            ScoreMaskCandidatesWith(code, planes, SizeOf(symbol), level, scores);
            for (int k = 0; k < MASK_COUNT; ++k) EXPECT_EQ(scores[k], expected[static_cast<size_t>(k)]) << k;
        }
    }
}

// Codewords of one byte repeated: long runs, many blocks and the least balance, where the eight
// candidates' lanes of the one-pass build differ most. Every build, every version, and the
// chosen mask with them.
TEST(ScoreMaskCandidates, MatchesTheRulesOnRepeatedBytesInEveryBuild) {
    for (int v = VERSION_MIN; v <= VERSION_MAX; ++v)
        for (std::uint8_t byte : {0x00, 0xFF, 0x55}) {
            // The three bytes leave 0, 3 and 1 when divided by 4, so each version is tried at
            // three different levels: version 1 at 1, 0 and 2.
            const int level = (v + byte) % 4;
            TestSymbol symbol;
            LayUnmasked(symbol, v, level,
                        std::vector<std::uint8_t>(static_cast<size_t>(VersionTable[v].codewordCount), byte));
            const auto expected = ReferenceScores(symbol);
            SymbolPlanes planes;
            DrawPlanes(symbol, planes);
            for (ScoringCode code : {ScoringCode::PORTABLE, ScoringCode::WIDE_VECTORS, ScoringCode::TERNARY_VECTORS,
                                     ScoringCode::LANE_POPCOUNTS}) {
                SCOPED_TRACE(testing::Message()
                             << "version " << v << " byte " << int{byte} << " code " << static_cast<int>(code));
                std::int32_t scores[MASK_COUNT];
                ScoreMaskCandidatesWith(code, planes, SizeOf(symbol), level, scores);
                for (int k = 0; k < MASK_COUNT; ++k) EXPECT_EQ(scores[k], expected[static_cast<size_t>(k)]) << k;
            }
            EXPECT_EQ(ChooseMask(planes, SizeOf(symbol), level),
                      reference::ChooseMask(symbol.matrix, SizeOf(symbol), level))
                << "version " << v << " byte " << int{byte};
        }
}

// Rule by rule from the planes, every version: each rule's points as the rules state them, and
// their sum the candidate's score.
TEST(ScoreMaskCandidatesByRule, MatchesEachRuleOnEveryMaskOfEveryVersion) {
    std::mt19937 random(10);
    for (int v = VERSION_MIN; v <= VERSION_MAX; ++v) {
        const int level = (v + 1) % 4;
        TestSymbol symbol;
        LayUnmasked(symbol, v, level, v % 2 == 0 ? DigitCodewords(v, level) : RandomCodewords(v, random));
        const auto expected = reference::ScoreMaskCandidateParts(symbol.matrix, SizeOf(symbol), level);
        SymbolPlanes planes;
        DrawPlanes(symbol, planes);
        PenaltyRules rules[MASK_COUNT];
        std::int32_t scores[MASK_COUNT];
        ScoreMaskCandidatesByRule(planes, SizeOf(symbol), level, rules);
        ScoreMaskCandidates(planes, SizeOf(symbol), level, scores);
        for (int k = 0; k < MASK_COUNT; ++k) {
            SCOPED_TRACE(testing::Message() << "version " << v << " level " << level << " mask " << k);
            const reference::PenaltyParts& parts = expected[static_cast<size_t>(k)];
            // The reference keeps columns and rows apart, while the library has one figure for
            // both directions, so the two parts are added before comparing.
            EXPECT_EQ(rules[k].runs, parts.columnRuns + parts.rowRuns);
            EXPECT_EQ(rules[k].blocks, parts.blocks);
            EXPECT_EQ(rules[k].finders, parts.columnFinders + parts.rowFinders);
            EXPECT_EQ(rules[k].balance, parts.balance);
            EXPECT_EQ(rules[k].Total(), scores[k]);
        }
    }
}

// The expected scores and mask are constants of the example, so this check does not depend on the
// reference scorer.
TEST(ScoreMaskCandidates, GivesTheScoresOfTheDigitsSymbol) {
    TestSymbol symbol;
    LayUnmasked(symbol, digits_example::VERSION, digits_example::LEVEL, digits_example::Codewords);
    EXPECT_EQ(CandidateScores(symbol), digits_example::MaskScores);
    SymbolPlanes planes;
    DrawPlanes(symbol, planes);
    EXPECT_EQ(ChooseMask(planes, SizeOf(symbol), symbol.level), digits_example::CHOSEN_MASK);
}

TEST(ChooseMask, TakesTheFirstLowestScore) {
    std::mt19937 random(5);
    int ties = 0;
    for (int round = 0; round < 200; ++round) {
        // Versions 1 to 5 and the four levels combine into 20 pairs, each met in ten of the 200
        // rounds.
        const int v = 1 + round % 5;
        TestSymbol symbol;
        LayUnmasked(symbol, v, round % 4, RandomCodewords(v, random));
        const auto scores = ReferenceScores(symbol);
        const int want = test::FirstLowest(scores);
        // No mask before the first lowest can equal it, so only later ones are searched for ties.
        for (int k = want + 1; k < MASK_COUNT; ++k)
            ties += scores[static_cast<size_t>(k)] == scores[static_cast<size_t>(want)];
        SymbolPlanes planes;
        DrawPlanes(symbol, planes);
        ASSERT_EQ(ChooseMask(planes, SizeOf(symbol), symbol.level), want) << "round " << round;
    }
    // Without a tie, a choice of the last lowest score would pass every round as well, so at least
    // one is required.
    EXPECT_GT(ties, 0) << "no round had two masks sharing the lowest score";
}

}  // namespace
}  // namespace zel
