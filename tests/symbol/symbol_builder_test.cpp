#include "symbol/symbol_builder.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "reference/mask_choice.h"
#include "reference/masking.h"
#include "support/digits_example.h"
#include "support/symbol_reader.h"
#include "symbol/format_info.h"
#include "symbol/masking.h"
#include "symbol/penalty.h"
#include "symbol_fixtures.h"

namespace zel {
namespace {

using test::CopyMatrix;
using test::CountCells;
using test::FirstLowest;
using test::SizeOf;
using test::TestSymbol;
namespace digits_example = zel::test::digits_example;

std::int32_t Build(TestSymbol& symbol, std::int32_t mask) {
    return BuildMatrix(symbol.matrix, symbol.codewords, symbol.version, symbol.level, mask);
}

// The reference score of every mask on the laid symbol, each with its format information.
std::array<std::int32_t, MASK_COUNT> ReferenceScores(TestSymbol& symbol) {
    test::LayUnmasked(symbol);
    return reference::ScoreMaskCandidates(symbol.matrix, SizeOf(symbol), symbol.level);
}

std::vector<std::uint8_t> RandomCodewords(int version, std::mt19937& random) {
    std::vector<std::uint8_t> codewords(static_cast<size_t>(VersionTable[version].codewordCount));
    for (auto& c : codewords) c = static_cast<std::uint8_t>(random());
    return codewords;
}

// The laid symbol masked with `mask`, its format information drawn and every cell collapsed to
// 1 for dark and 0 for light, by the plain steps.
void MaskByHand(TestSymbol& symbol, int mask) {
    const int size = SizeOf(symbol);
    test::LayUnmasked(symbol);
    reference::ApplyMask(symbol.matrix, size, mask);
    reference::DrawFormatBits(symbol.matrix, size, symbol.level, mask);
    for (int x = 0; x < size; ++x)
        for (int y = 0; y < size; ++y) symbol.matrix[x][y] = IsDark(symbol.matrix[x][y]) ? 1 : 0;
}

TEST(BuildMatrix, ScoresTheDigitsSymbolAndChoosesMask2) {
    TestSymbol symbol;
    test::StartSymbol(symbol, digits_example::VERSION, digits_example::LEVEL, digits_example::Codewords);
    EXPECT_EQ(ReferenceScores(symbol), digits_example::MaskScores);
    const int size = SizeOf(symbol);
    test::LayUnmasked(symbol);
    for (int k = 0; k < MASK_COUNT; ++k) {
        reference::ApplyMask(symbol.matrix, size, k);
        reference::DrawFormatBits(symbol.matrix, size, symbol.level, k);
        EXPECT_EQ(test::LibraryScore(symbol.matrix, size), digits_example::MaskScores[static_cast<size_t>(k)]) << k;
    }
    EXPECT_EQ(Build(symbol, MASK_AUTOMATIC), digits_example::CHOSEN_MASK);
}

TEST(BuildMatrix, ChoosesTheFirstLowestScoreOfRealSymbols) {
    std::mt19937 random(77);
    int ties = 0;
    for (int round = 0; round < 120; ++round) {
        const int version = 1 + round % 12;
        TestSymbol symbol;
        test::StartSymbol(symbol, version, round % 4, RandomCodewords(version, random));
        const auto scores = ReferenceScores(symbol);
        const int want = FirstLowest(scores);
        for (int k = want + 1; k < MASK_COUNT; ++k)
            ties += scores[static_cast<size_t>(k)] == scores[static_cast<size_t>(want)];
        EXPECT_EQ(Build(symbol, MASK_AUTOMATIC), want) << "round " << round;
    }
    EXPECT_GT(ties, 0) << "no round had two masks sharing the lowest score";
}

// Whether the finished matrix holds the placed bits masked with `mask`, and the format word of it.
void ExpectMaskedWith(const TestSymbol& symbol, int mask, const std::vector<std::uint8_t>& unmasked) {
    const int size = SizeOf(symbol);
    std::int32_t word = 0;
    for (int i = 0; i < 15; ++i) {
        const test::Cell c = test::FirstFormatCells[i];
        word |= symbol.matrix[c.x][c.y] << i;
    }
    EXPECT_EQ(word, FormatWord(symbol.level, mask));
    EXPECT_EQ(zel::test::DecodeFormatWord(static_cast<std::uint32_t>(word)).mask, mask);
    for (int x = 0; x < size; ++x)
        for (int y = 0; y < size; ++y) {
            const std::uint8_t before = unmasked[static_cast<size_t>(x * MATRIX_SIZE + y)];
            if ((before & CELL_FUNCTION) != 0) continue;
            const int want = ((before & CELL_DATA_DARK) != 0) != MaskCondition(mask, y, x) ? 1 : 0;
            ASSERT_EQ(symbol.matrix[x][y], want) << x << "," << y;
        }
}

TEST(BuildMatrix, NamesTheAppliedMaskInTheFormatInformation) {
    const auto codewords = test::NumericCodewords("8675309", 1, 3);
    for (int requested = MASK_AUTOMATIC; requested < MASK_COUNT; ++requested) {
        SCOPED_TRACE(requested);
        TestSymbol symbol;
        test::StartSymbol(symbol, 1, 3, codewords);
        test::LayUnmasked(symbol);
        const auto unmasked = CopyMatrix(symbol.matrix);
        const std::int32_t applied = Build(symbol, requested);
        ASSERT_GE(applied, 0);
        ASSERT_LT(applied, MASK_COUNT);
        if (requested != MASK_AUTOMATIC) {
            EXPECT_EQ(applied, requested);
        }
        ExpectMaskedWith(symbol, applied, unmasked);
    }
}

TEST(BuildMatrix, AppliesARequestedMaskWithoutChoosing) {
    for (int mask = 0; mask < MASK_COUNT; ++mask) {
        TestSymbol symbol;
        test::StartSymbol(symbol, digits_example::VERSION, digits_example::LEVEL, digits_example::Codewords);
        EXPECT_EQ(Build(symbol, mask), mask);
        const auto built = CopyMatrix(symbol.matrix);
        // The same as masking the laid symbol by hand, without any trial of other masks.
        MaskByHand(symbol, mask);
        EXPECT_EQ(CopyMatrix(symbol.matrix), built) << mask;
    }
}

// The builder clears its own square and nothing else: what lies outside is the driver's.
TEST(BuildMatrix, ClearsItsSquareAndLeavesTheRestAlone) {
    TestSymbol symbol;
    test::StartSymbol(symbol, 40, 0, test::NumericCodewords(std::string(3000, '7'), 40, 0));
    Build(symbol, MASK_AUTOMATIC);
    const auto large = CopyMatrix(symbol.matrix);
    // The same matrix for a version 1 symbol.
    symbol.version = digits_example::VERSION;
    symbol.level = digits_example::LEVEL;
    test::SetCodewords(symbol.codewords, digits_example::Codewords);
    EXPECT_EQ(Build(symbol, MASK_AUTOMATIC), digits_example::CHOSEN_MASK);
    const auto small = CopyMatrix(symbol.matrix);
    for (int x = 0; x < MATRIX_SIZE; ++x)
        for (int y = 0; y < MATRIX_SIZE; ++y) {
            const std::size_t cell = static_cast<std::size_t>(x * MATRIX_SIZE + y);
            if (x < 21 && y < 21) {
                ASSERT_LE(small[cell], 1) << x << "," << y;
            } else {
                ASSERT_EQ(small[cell], large[cell]) << x << "," << y;
            }
        }
    EXPECT_EQ(symbol.matrix[8][13], 1);
}

// The builder masks and collapses in one pass after the format bits; it must leave what the
// plain steps leave: the first lowest reference score, ApplyMask, DrawFormatBits, the collapse.
TEST(BuildMatrix, LeavesWhatThePlainStepsLeave) {
    std::mt19937 random(21);
    for (int version = VERSION_MIN; version <= VERSION_MAX; ++version) {
        const int level = version % 4;
        const std::vector<std::uint8_t> codewords = RandomCodewords(version, random);
        const bool choose = version <= 3 || version % 6 == 1;  // the rule-by-rule scores are slow
        for (int requested : {choose ? MASK_AUTOMATIC : 7, version % 8}) {
            SCOPED_TRACE(testing::Message() << "version " << version << " mask " << requested);
            TestSymbol plain;
            test::StartSymbol(plain, version, level, codewords);
            const int mask = requested == MASK_AUTOMATIC ? FirstLowest(ReferenceScores(plain)) : requested;
            MaskByHand(plain, mask);
            TestSymbol built;
            test::StartSymbol(built, version, level, codewords);
            EXPECT_EQ(Build(built, requested), mask);
            ASSERT_EQ(CopyMatrix(built.matrix), CopyMatrix(plain.matrix));
        }
    }
}

#ifndef NDEBUG
// The driver rejects a mask outside -1..7 before any stage runs; the builder does not guess one.
TEST(BuildMatrixDeathTest, AssertsAMaskFromMinus1To7) {
    TestSymbol symbol;
    test::StartSymbol(symbol, digits_example::VERSION, digits_example::LEVEL, digits_example::Codewords);
    EXPECT_DEATH(Build(symbol, 12), "");
}
#endif

}  // namespace
}  // namespace zel
