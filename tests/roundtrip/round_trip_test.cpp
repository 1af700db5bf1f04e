/*
 * Drives the encoder over all 40 versions and four levels and has its symbols read back. One suite
 * fills symbols partly with each kind of text under every mask; the other works at the exact
 * capacity of each mode and one character above it. Expected versions come from the capacity
 * model, which the last test compares with known table rows, so a failure there casts doubt on the
 * others' expectations.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "QrEncoderDll.h"
#include "case_texts.h"
#include "round_trip_check.h"
#include "support/mode_capacity.h"

namespace {

using namespace zel::test;

constexpr int LEVELS = 4;
constexpr int FIRST_VERSION = 1;
constexpr int LAST_VERSION = 40;

// Pads to two digits so that test names sort by version, V01 to V40.
std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// Between 60 and 90 per cent of the symbol, so that every version carries real data.
int FillPercent(int version, int level) { return 60 + 10 * ((version + level) % 4); }

// True for the kinds that form a single segment, the only case ModeCapacity describes. Shuffled
// bytes can contain digits and Kanji pairs by chance, and the mixed texts change mode on purpose.
bool FitsByModel(int kind) { return kind == KindDigits || kind == KindAlphanumeric || kind == KindKanji; }

// Parameters are the text kind and the version: 7 * 40 = 280 tests, each of 4 levels times 9 mask
// settings, or 36 symbols.
class EveryVersionLevelAndMask : public testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(EveryVersionLevelAndMask, BothReadersReadTheTextBack) {
    // The counter runs for the whole process, so the difference is this test's share.
    const int before = SymbolsReadBack();
    const auto [kind, version] = GetParam();
    for (int level = 0; level < LEVELS; ++level) {
        const std::string text = MakeCaseText(kind, version, level, FillPercent(version, level));
        for (int mask = -1; mask <= 7; ++mask) {
            // Growth is allowed because the mixed texts are sized by byte capacity alone and their
            // extra segment headers are not reckoned in.
            const int built = ExpectReadBack({text, level, version, 1, mask});
            // A single-mode text within the model's capacity never makes the version grow.
            if (built != 0 && FitsByModel(kind)) {
                EXPECT_EQ(built, version) << TextKindName(kind) << " level " << level;
            }
        }
    }
    RecordProperty("symbols_read_back", SymbolsReadBack() - before);
}

INSTANTIATE_TEST_SUITE_P(AllKinds, EveryVersionLevelAndMask,
                         testing::Combine(testing::Range(0, TEXT_KIND_COUNT),
                                          testing::Range(FIRST_VERSION, LAST_VERSION + 1)),
                         [](const testing::TestParamInfo<std::tuple<int, int>>& info) {
                             return std::string(TextKindName(std::get<0>(info.param))) + "_V" +
                                    TwoDigits(std::get<1>(info.param));
                         });

// Parameters are the mode and the version, 4 * 40 = 160 tests.
class CapacityEdge : public testing::TestWithParam<std::tuple<int, int>> {};

const char* ModeName(int mode) {
    // The order must follow the CapacityMode numbering, which indexes it.
    constexpr const char* names[CAPACITY_MODE_COUNT] = {"Numeric", "Alphanumeric", "Byte", "Kanji"};
    return names[mode];
}

// The longest one-mode text fits the version exactly; one more character needs growth.
TEST_P(CapacityEdge, LongestTextFitsAndOneMoreGrows) {
    const int before = SymbolsReadBack();
    const auto [mode, version] = GetParam();
    for (int level = 0; level < LEVELS; ++level) {
        SCOPED_TRACE(testing::Message() << ModeName(mode) << " version " << version << " level " << level);
        const int capacity = ModeCapacity(mode, version, level);
        const auto seed = static_cast<std::uint64_t>(100 * version + 10 * mode + level);
        // Spreads the mask settings -1 to 7 over neighbouring cases instead of trying all nine on
        // each: version 1, level 0, mode 0 gives mask 0, and a sum of 9 gives -1.
        const int mask = (version + level + mode) % 9 - 1;
        const std::string longest = MakeModeText(mode, capacity, seed);
        EXPECT_EQ(ExpectReadBack({longest, level, version, 0, mask}), version);
        // With version 0 the encoder picks the size itself; landing on the same version shows that
        // no smaller one was enough.
        EXPECT_EQ(zelQrEncoder_Encode(level, 0, 0, mask, longest.c_str()), 0);
        EXPECT_EQ(zelQrEncoder_Version(), version) << "the smallest version holding the longest text";

        // The same seed makes this the longest text plus one character, so only the length
        // differs.
        const std::string longer = MakeModeText(mode, capacity + 1, seed);
        EXPECT_EQ(zelQrEncoder_Encode(level, version, 0, mask, longer.c_str()), 1);
        // Version 40 has nothing to grow into, so the call must fail even with growth allowed.
        if (version == LAST_VERSION) {
            EXPECT_EQ(zelQrEncoder_Encode(level, version, 1, mask, longer.c_str()), 1);
        } else {
            // At level L, version 9 holds 230 bytes; 231 must move to version 10, which holds 271.
            const int grown = SmallestVersionHolding(mode, capacity + 1, level, version + 1);
            EXPECT_EQ(ExpectReadBack({longer, level, version, 1, mask}), grown);
        }
    }
    RecordProperty("symbols_read_back", SymbolsReadBack() - before);
}

INSTANTIATE_TEST_SUITE_P(AllModes, CapacityEdge,
                         testing::Combine(testing::Range(0, CAPACITY_MODE_COUNT),
                                          testing::Range(FIRST_VERSION, LAST_VERSION + 1)),
                         [](const testing::TestParamInfo<std::tuple<int, int>>& info) {
                             return std::string(ModeName(std::get<0>(info.param))) + "_V" +
                                    TwoDigits(std::get<1>(info.param));
                         });

// 3000 runs of one character each become one alphanumeric segment: at L and M it takes
// the smallest version the capacity model gives, at Q and H no version holds it.
TEST(AlternatingDigitsAndCapitals, ThreeThousandCharactersReadBackAtLAndM) {
    const int before = SymbolsReadBack();
    const std::string text = MakeAlternatingText(3000);
    for (int level = 0; level < 2; ++level) {
        const int expected = SmallestVersionHolding(CapacityAlphanumeric, 3000, level, 1);
        ASSERT_NE(expected, 0);
        for (int mask = -1; mask <= 7; ++mask) EXPECT_EQ(ExpectReadBack({text, level, 0, 0, mask}), expected);
    }
    // Version 40 holds 2420 alphanumeric characters at Q and 1852 at H, so 3000 must be refused
    // even with growth.
    for (int level = 2; level < LEVELS; ++level) EXPECT_EQ(zelQrEncoder_Encode(level, 0, 1, -1, text.c_str()), 1);
    RecordProperty("symbols_read_back", SymbolsReadBack() - before);
}

struct KnownCapacity {
    int version;
    int level;
    int characters[CAPACITY_MODE_COUNT];  // numeric, alphanumeric, byte, Kanji
};

// Rows of the standard's table of data capacities in characters.
constexpr KnownCapacity KnownCapacities[] = {
    {1, 0, {41, 25, 17, 10}},          {1, 1, {34, 20, 14, 8}},
    {1, 2, {27, 16, 11, 7}},           {1, 3, {17, 10, 7, 4}},
    {9, 0, {552, 335, 230, 141}},      {10, 0, {652, 395, 271, 167}},
    {40, 0, {7089, 4296, 2953, 1817}}, {40, 1, {5596, 3391, 2331, 1435}},
    {40, 2, {3993, 2420, 1663, 1024}}, {40, 3, {3057, 1852, 1273, 784}},
};

// Checks the model without the encoder. The rows for versions 9 and 10 straddle the change of
// count-indicator width.
TEST(CapacityModel, AgreesWithTheStandardsCapacityTable) {
    for (const KnownCapacity& known : KnownCapacities) {
        for (int mode = 0; mode < CAPACITY_MODE_COUNT; ++mode) {
            EXPECT_EQ(ModeCapacity(mode, known.version, known.level), known.characters[mode])
                << ModeName(mode) << " version " << known.version << " level " << known.level;
        }
    }
}

}  // namespace
