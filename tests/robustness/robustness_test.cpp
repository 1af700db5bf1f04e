/*
 * Drives the encoder through its exported functions with seed files, random calls and chosen
 * texts, and checks that its state stays consistent. The library keeps the last symbol between
 * calls, so the tests read it back through the getters and reset it where a fresh start matters.
 * Random inputs come from fixed seeds, so a failing round can be repeated. The capacity tests
 * compare the support code's idea of a one-mode text with the library's classification.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "QrEncoderDll.h"
#include "data/segmentation.h"
#include "support/call_sequence.h"
#include "support/mode_capacity.h"
#include "support/state_reset.h"

namespace {

using zel::test::CAPACITY_MODE_COUNT;
using zel::test::ModeCharacter;
using zel::test::SingleModeOf;

// A file that cannot be opened yields an empty vector, not an error.
std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Robustness, SeedCorpusKeepsEveryInvariant) {
    int files = 0, built = 0;
    for (const auto& entry : std::filesystem::directory_iterator(ZELQR_CORPUS_DIR)) {
        const std::vector<uint8_t> input = ReadFile(entry.path());
        EXPECT_EQ(zel::test::RunCallSequence(input.data(), input.size(), &built), "") << entry.path();
        ++files;
    }
    // The loop passes without checking anything when the directory is empty, so the number of
    // files is checked too.
    EXPECT_GE(files, 9);
    EXPECT_GE(built, 7);  // the seeds build symbols, not only failures
}

TEST(Robustness, RandomCallSequencesKeepEveryInvariant) {
    std::mt19937 random(20261222);
    for (int round = 0; round < 300; ++round) {
        // Inputs are 1 to 400 bytes long, never empty.
        std::vector<uint8_t> input(1 + random() % 400);
        for (uint8_t& b : input) b = static_cast<uint8_t>(random());
        ASSERT_EQ(zel::test::RunCallSequence(input.data(), input.size()), "") << "round " << round;
    }
}

struct Call {
    int32_t level, version, growth, mask;
    std::string text;
};

// All that a caller can read back after a call; the defaulted comparison covers every cell as well
// as the numbers.
struct Symbol {
    int32_t result, level, version, mask, size;
    std::vector<int32_t> cells;
    bool operator==(const Symbol&) const = default;
};

Symbol Encode(const Call& c) {
    // Braced initialisers are evaluated from left to right, so the encoding runs before the
    // getters that read its outcome. Parentheses would not promise that order.
    Symbol s{zelQrEncoder_Encode(c.level, c.version, c.growth, c.mask, c.text.c_str()),
             zelQrEncoder_ErrorCorrectionLevel(),
             zelQrEncoder_Version(),
             zelQrEncoder_Masking(),
             zelQrEncoder_SymbolSize(),
             {}};
    // 177 modules is the side of the largest symbol, so for smaller ones the cells outside are
    // compared too and leftovers of an earlier, larger symbol show up.
    for (int x = 0; x < 177; ++x)
        for (int y = 0; y < 177; ++y) s.cells.push_back(zelQrEncoder_Pixel(x, y));
    return s;
}

// Texts that exercise every mode and stretch the arrays: long, short, mixed, Kanji.
std::string RandomText(std::mt19937& random) {
    static const char* const alphabets[] = {"0123456789",
                                            "ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:", "abcxyz!?\n\x7f\xa0\xff",
                                            "\x88\x9f\x93\x5f\xe4\xaa\x81\x40"};
    std::string text;
    // About a quarter of the texts draw a length of up to 2999, the rest 1 to 120.
    const size_t length = random() % 4 == 0 ? random() % 3000 : 1 + random() % 120;
    while (text.size() < length) {
        const std::string alphabet = alphabets[random() % 4];
        const size_t run = 1 + random() % 12;
        // Single bytes are drawn, so the last alphabet gives broken Kanji pairs as well as whole
        // ones. A run is added in full and can overshoot the length by up to 11 bytes.
        for (size_t i = 0; i < run; ++i) text += alphabet[random() % alphabet.size()];
    }
    // The long branch can draw length 0, which would leave the text empty.
    return text.empty() ? "x" : text;
}

Call RandomCall(std::mt19937& random) {
    // About a third of the calls ask for a version from 0 to 40, the others pass 0; the mask runs
    // from -1 to 7.
    return {static_cast<int32_t>(random() % 4), static_cast<int32_t>(random() % 3 == 0 ? random() % 41 : 0),
            static_cast<int32_t>(random() % 2), static_cast<int32_t>(random() % 9) - 1, RandomText(random)};
}

// Encoding B after A gives exactly what B gives in a freshly loaded library.
TEST(Robustness, ASymbolDoesNotDependOnTheCallsBeforeIt) {
    std::mt19937 random(7);
    int built = 0;
    for (int pair = 0; pair < 150; ++pair) {
        const Call a = RandomCall(random), b = RandomCall(random);
        // b is encoded twice from a reset state, once alone and once behind a; without the second
        // reset, a would start from what b left.
        zel::test::ResetEncoderState();
        const Symbol fresh = Encode(b);
        zel::test::ResetEncoderState();
        const Symbol first = Encode(a);
        const Symbol afterA = Encode(b);
        if (fresh.result == 0) {
            ++built;
            ASSERT_EQ(afterA, fresh) << "pair " << pair;
        } else {
            // A failure keeps the earlier symbol and records only its level and mask.
            Symbol expected = first;
            expected.result = 1;
            expected.level = b.level;
            expected.mask = b.mask;
            ASSERT_EQ(afterA, expected) << "pair " << pair;
        }
    }
    // Keeps the test from passing mostly on failed calls, which compare no new symbol.
    EXPECT_GT(built, 100);
}

// The capacity model's one-mode texts are what the library makes one segment of that mode, and
// its classification agrees with the library's runs, so that the fuzzer's version check is sound.
TEST(CapacityModel, OneModeTextsAreOneSegmentOfTheirMode) {
    zel::SegmentTable table{};
    std::mt19937 random(11);
    for (int round = 0; round < 4000; ++round) {
        const int mode = round % CAPACITY_MODE_COUNT;
        std::string text;
        const int characters = 1 + static_cast<int>(random() % 40);
        for (int i = 0; i < characters; ++i) text += ModeCharacter(mode, static_cast<unsigned>(random()));
        int counted = 0;
        ASSERT_EQ(SingleModeOf(text.data(), static_cast<int>(text.size()), counted), mode) << round;
        // Counted in characters, whereas text.size() is in bytes and is larger for Kanji.
        EXPECT_EQ(counted, characters);
        zel::ClassifyRuns(text.data(), static_cast<int32_t>(text.size()), table);
        ASSERT_EQ(table.count, 1);
        EXPECT_EQ(table.modes[0], mode);
    }
    // Random texts of the four kinds mixed: one mode exactly when the library finds one run.
    for (int round = 0; round < 4000; ++round) {
        // Cutting to at most 6 bytes makes one-run texts common, and can split a Kanji pair so
        // that its lead byte stands alone.
        const std::string text = RandomText(random).substr(0, 1 + random() % 6);
        int counted = 0;
        const int mode = SingleModeOf(text.data(), static_cast<int>(text.size()), counted);
        zel::ClassifyRuns(text.data(), static_cast<int32_t>(text.size()), table);
        // A negative mode means that the text is mixed.
        EXPECT_EQ(mode >= 0, table.count == 1) << round;
        if (table.count == 1) {
            EXPECT_EQ(mode, table.modes[0]) << round;
        }
    }
}

TEST(Robustness, TextsWithMoreRunsThanDataCodewordsAreSegmentedWhole) {
    std::string alternating;
    // The 3000 runs of one character fit as a single alphanumeric segment: 4 + 13 + 1500 * 11 =
    // 16517 bits, or 2065 codewords, which first fit in version 33.
    for (int i = 0; i < 3000; ++i) alternating += i % 2 ? 'A' : '0';
    EXPECT_EQ(zelQrEncoder_Encode(0, 0, 1, -1, alternating.c_str()), 0);
    EXPECT_EQ(zelQrEncoder_Version(), 33);

    std::string tooLong;
    // Even as one byte segment this needs 7089 data bytes, more than any version holds.
    for (int i = 0; i < 7089; ++i) tooLong += i % 2 ? 'a' : '1';
    EXPECT_EQ(zelQrEncoder_Encode(0, 0, 1, -1, tooLong.c_str()), 1);
    // The failed call leaves the version of the symbol built just before.
    EXPECT_EQ(zelQrEncoder_Version(), 33);
}

}  // namespace
