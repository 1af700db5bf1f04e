#include "symbol/masking.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "penalty_reference.h"
#include "symbol/format_info.h"
#include "symbol/function_patterns.h"
#include "symbol/penalty.h"
#include "symbol/placement.h"
#include "symbol_fixtures.h"

namespace zel {
namespace {

using test::CopyMatrix;
using test::CountCells;
using test::SetCodewords;
using test::SizeOf;
using test::StartSymbol;

// The state the driver hands over: version, size, level, codewords and the requested mask.
void PrepareBuild(int version, int level, const std::vector<std::uint8_t>& codewords, int mask) {
    StartSymbol(version, level);
    SetCodewords(codewords);
    encoderState.mask = mask;
}

// Function patterns and codewords, before any mask: what BuildMatrix masks.
void LayUnmasked() {
    std::memset(encoderState.matrix, 0, sizeof encoderState.matrix);
    PlaceFunctionPatterns();
    PlaceDataModules();
}

// The reference score of every mask, each with its format information, as the builder tries them.
std::array<std::int32_t, 8> ReferenceScores() {
    std::array<std::int32_t, 8> scores{};
    LayUnmasked();
    for (int k = 0; k < 8; ++k) {
        ApplyMask(k);
        DrawFormatBits(k);
        scores[static_cast<size_t>(k)] = reference::ScorePenalty();
    }
    return scores;
}

int FirstLowest(const std::array<std::int32_t, 8>& scores) {
    int best = 0;
    for (int k = 1; k < 8; ++k)
        if (scores[static_cast<size_t>(k)] < scores[static_cast<size_t>(best)]) best = k;
    return best;
}

TEST(BuildMatrix, ScoresTheDigitsSymbolAndChoosesMask2) {
    PrepareBuild(1, 1, test::kDigitsCodewords, -1);
    const std::array<std::int32_t, 8> want = {1057, 1053, 1037, 1052, 1090, 1197, 1099, 1046};
    EXPECT_EQ(ReferenceScores(), want);
    LayUnmasked();
    for (int k = 0; k < 8; ++k) {
        ApplyMask(k);
        DrawFormatBits(k);
        EXPECT_EQ(ScorePenalty(), want[static_cast<size_t>(k)]) << k;
    }
    PrepareBuild(1, 1, test::kDigitsCodewords, -1);
    BuildMatrix();
    EXPECT_EQ(encoderState.mask, 2);
}

TEST(BuildMatrix, ChoosesTheFirstLowestScoreOfRealSymbols) {
    std::mt19937 random(77);
    int ties = 0;
    for (int round = 0; round < 120; ++round) {
        const int version = 1 + round % 12;
        const int level = round % 4;
        std::vector<std::uint8_t> codewords(static_cast<size_t>(VersionTable[version].codewordCount));
        for (auto& c : codewords) c = static_cast<std::uint8_t>(random());
        PrepareBuild(version, level, codewords, -1);
        const auto scores = ReferenceScores();
        const int want = FirstLowest(scores);
        for (int k = want + 1; k < 8; ++k) ties += scores[static_cast<size_t>(k)] == scores[static_cast<size_t>(want)];
        PrepareBuild(version, level, codewords, -1);
        BuildMatrix();
        EXPECT_EQ(encoderState.mask, want) << "round " << round;
    }
    EXPECT_GT(ties, 0) << "no round had two masks sharing the lowest score";
}

// Whether the finished matrix holds the placed bits masked with `mask`, and the format word of it.
void ExpectMaskedWith(int mask, const std::vector<std::uint8_t>& unmasked) {
    const int size = encoderState.symbolSize;
    std::int32_t word = 0;
    const int rowBits[15][2] = {{8, 0}, {8, 1}, {8, 2}, {8, 3}, {8, 4}, {8, 5}, {8, 7}, {8, 8},
                                {7, 8}, {5, 8}, {4, 8}, {3, 8}, {2, 8}, {1, 8}, {0, 8}};
    for (int i = 0; i < 15; ++i) word |= encoderState.matrix[rowBits[i][0]][rowBits[i][1]] << i;
    EXPECT_EQ(word, FormatWord(encoderState.level, mask));
    EXPECT_EQ(((word ^ 0x5412) >> 10) & 7, mask);
    for (int x = 0; x < size; ++x)
        for (int y = 0; y < size; ++y) {
            const std::uint8_t before = unmasked[static_cast<size_t>(x * MATRIX_SIZE + y)];
            if ((before & CELL_FUNCTION) != 0) continue;
            const int want = ((before & CELL_DATA_DARK) != 0) != MaskCondition(mask, y, x) ? 1 : 0;
            ASSERT_EQ(encoderState.matrix[x][y], want) << x << "," << y;
        }
}

TEST(BuildMatrix, NamesTheAppliedMaskInTheFormatInformation) {
    const auto codewords = test::NumericCodewords("8675309", 1, 3);
    for (int requested = -1; requested < 8; ++requested) {
        SCOPED_TRACE(requested);
        PrepareBuild(1, 3, codewords, requested);
        LayUnmasked();
        const auto unmasked = CopyMatrix();
        PrepareBuild(1, 3, codewords, requested);
        BuildMatrix();
        ASSERT_GE(encoderState.mask, 0);
        ASSERT_LT(encoderState.mask, 8);
        if (requested >= 0) {
            EXPECT_EQ(encoderState.mask, requested);
        }
        ExpectMaskedWith(encoderState.mask, unmasked);
    }
}

TEST(BuildMatrix, AppliesARequestedMaskWithoutChoosing) {
    for (int mask = 0; mask < 8; ++mask) {
        PrepareBuild(1, 1, test::kDigitsCodewords, mask);
        BuildMatrix();
        EXPECT_EQ(encoderState.mask, mask);
        const auto built = CopyMatrix();
        // The same as masking the laid symbol by hand, without any trial of other masks.
        LayUnmasked();
        ApplyMask(mask);
        DrawFormatBits(mask);
        for (int x = 0; x < 21; ++x)
            for (int y = 0; y < 21; ++y)
                encoderState.matrix[x][y] = IsDark(encoderState.matrix[x][y]) ? 1 : 0;
        EXPECT_EQ(CopyMatrix(), built) << mask;
    }
}

TEST(BuildMatrix, ClearsEverythingALargerSymbolLeft) {
    ResetEncoderState();
    const auto large = test::NumericCodewords(std::string(3000, '7'), 40, 0);
    PrepareBuild(40, 0, large, -1);
    BuildMatrix();
    EXPECT_GT(CountCells([](int x, int y, std::uint8_t cell) { return (x >= 21 || y >= 21) && cell != 0; }), 0);
    encoderState.version = 1;
    encoderState.symbolSize = 21;
    encoderState.level = 1;
    encoderState.mask = -1;
    SetCodewords(test::kDigitsCodewords);
    BuildMatrix();
    EXPECT_EQ(CountCells([](int x, int y, std::uint8_t cell) { return (x >= 21 || y >= 21) && cell != 0; }), 0);
    EXPECT_EQ(CountCells([](int, int, std::uint8_t cell) { return cell > 1; }), 0);
    EXPECT_EQ(encoderState.matrix[8][13], 1);
    EXPECT_EQ(encoderState.mask, 2);
}

// The builder masks and collapses in one pass after the format bits; it must leave what the
// plain steps leave: the first lowest reference score, ApplyMask, DrawFormatBits, the collapse.
TEST(BuildMatrix, LeavesWhatThePlainStepsLeave) {
    std::mt19937 random(21);
    for (int version = VERSION_MIN; version <= VERSION_MAX; ++version) {
        const int level = version % 4;
        std::vector<std::uint8_t> codewords(static_cast<size_t>(VersionTable[version].codewordCount));
        for (auto& c : codewords) c = static_cast<std::uint8_t>(random());
        const bool choose = version <= 3 || version % 6 == 1;  // the rule-by-rule scores are slow
        for (int requested : {choose ? -1 : 7, version % 8}) {
            SCOPED_TRACE(testing::Message() << "version " << version << " mask " << requested);
            PrepareBuild(version, level, codewords, requested);
            const int mask = requested < 0 ? FirstLowest(ReferenceScores()) : requested;
            LayUnmasked();
            ApplyMask(mask);
            DrawFormatBits(mask);
            const int size = SizeOf(version);
            for (int x = 0; x < size; ++x)
                for (int y = 0; y < size; ++y) encoderState.matrix[x][y] = IsDark(encoderState.matrix[x][y]) ? 1 : 0;
            const auto want = CopyMatrix();
            PrepareBuild(version, level, codewords, requested);
            BuildMatrix();
            EXPECT_EQ(encoderState.mask, mask);
            ASSERT_EQ(CopyMatrix(), want);
        }
    }
}

// Every symbol size, for the cells that eight at a time and the last few one by one: function
// cells keep their byte, data cells get their data bit exclusive-or the mask, other bits kept.
TEST(ApplyMask, FollowsItsDefinitionInEverySize) {
    std::mt19937 random(4);
    const std::uint8_t cells[] = {0x00, 0x01, 0x02, 0x03, 0x20, 0x30};
    for (int version = VERSION_MIN; version <= VERSION_MAX; ++version) {
        const int size = SizeOf(version);
        ResetEncoderState();
        encoderState.symbolSize = size;
        for (int x = 0; x < size; ++x)
            for (int y = 0; y < size; ++y) encoderState.matrix[x][y] = cells[random() % 6];
        const auto before = CopyMatrix();
        for (int mask = 0; mask < 8; ++mask) {
            SCOPED_TRACE(testing::Message() << "version " << version << " mask " << mask);
            ApplyMask(mask);
            for (int x = 0; x < MATRIX_SIZE; ++x)
                for (int y = 0; y < MATRIX_SIZE; ++y) {
                    const std::uint8_t was = before[static_cast<size_t>(x * MATRIX_SIZE + y)];
                    std::uint8_t want = was;
                    if ((was & CELL_FUNCTION) == 0 && x < size && y < size) {
                        const bool dark = ((was & CELL_DATA_DARK) != 0) != MaskCondition(mask, y, x);
                        want = static_cast<std::uint8_t>((was & ~CELL_MASKED_DARK) | (dark ? CELL_MASKED_DARK : 0));
                    }
                    ASSERT_EQ(encoderState.matrix[x][y], want) << x << "," << y;
                }
        }
    }
}

TEST(ApplyMask, DependsOnlyOnTheDataBitAndTheMask) {
    PrepareBuild(7, 2, test::NumericCodewords("2718281828459045", 7, 2), 0);
    LayUnmasked();
    const auto unmasked = CopyMatrix();
    for (int b = 0; b < 8; ++b) {
        ApplyMask(b);
        const auto alone = CopyMatrix();
        for (int x = 0; x < MATRIX_SIZE; ++x)
            for (int y = 0; y < MATRIX_SIZE; ++y) {
                const size_t i = static_cast<size_t>(x * MATRIX_SIZE + y);
                const std::uint8_t before = unmasked[i];
                const bool inside = x < 45 && y < 45;
                std::uint8_t want = before;
                if (inside && (before & CELL_FUNCTION) == 0)
                    want = static_cast<std::uint8_t>(before | (((before >> 1) & 1) != MaskCondition(b, y, x) ? 1 : 0));
                ASSERT_EQ(alone[i], want) << b << ": " << x << "," << y;
            }
        ApplyMask(b);
        EXPECT_EQ(CopyMatrix(), alone) << "twice " << b;
        for (int a = 0; a < 8; ++a) {
            ApplyMask(a);
            ApplyMask(b);
            EXPECT_EQ(CopyMatrix(), alone) << a << " then " << b;
        }
    }
}

TEST(ApplyMask, FollowsTheEightConditionsOfTheStandard) {
    // Mask 1 inverts every other row, mask 2 every third column: x is the first index.
    PrepareBuild(1, 1, {}, 0);
    ApplyMask(1);
    EXPECT_EQ(encoderState.matrix[9][0], 1);
    EXPECT_EQ(encoderState.matrix[9][1], 0);
    ApplyMask(2);
    EXPECT_EQ(encoderState.matrix[9][1], 1);
    EXPECT_EQ(encoderState.matrix[10][1], 0);
    // Patterns 000 to 111 on the top-left 6 x 6 corner, rows top down, 1 where inverted.
    const char* corners[8] = {
        "101010010101101010010101101010010101", "111111000000111111000000111111000000",
        "100100100100100100100100100100100100", "100100001001010010100100001001010010",
        "111000111000000111000111111000111000", "111111100000100100101010100100100000",
        "111111111000110110101010101101100011", "101010000111100011010101111000011100",
    };
    for (int m = 0; m < 8; ++m) {
        std::string corner;
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j) corner.push_back(MaskCondition(m, i, j) ? '1' : '0');
        EXPECT_EQ(corner, corners[m]) << m;
    }
}

TEST(ApplyMask, TreatsNumbersOutsideTheRangeAsMask7) {
    PrepareBuild(2, 0, test::NumericCodewords("1234", 2, 0), 0);
    LayUnmasked();
    ApplyMask(7);
    const auto seven = CopyMatrix();
    for (int mask : {-1, -8, 8, 255, 1 << 30}) {
        ApplyMask(0);
        ApplyMask(mask);
        EXPECT_EQ(CopyMatrix(), seven) << mask;
    }
}

// The driver rejects such a mask; should one arrive all the same, the symbol says what it holds.
TEST(BuildMatrix, RecordsMask7ForAMaskOutsideTheRange) {
    PrepareBuild(1, 1, test::kDigitsCodewords, 12);
    LayUnmasked();
    const auto unmasked = CopyMatrix();
    PrepareBuild(1, 1, test::kDigitsCodewords, 12);
    BuildMatrix();
    EXPECT_EQ(encoderState.mask, 7);
    ExpectMaskedWith(7, unmasked);
}

}  // namespace
}  // namespace zel
