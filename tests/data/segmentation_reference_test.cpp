/*
 * Compares the library's segmentation with a slow, plain reference on worked examples, random
 * texts, long alternations and tables filled directly. The main check takes one text through runs,
 * alphanumeric pass and byte pass, comparing the two tables after each step, and then holds
 * BuildDataStream's table against the reference's final one. The passes rewrite a table in place,
 * so their order matters and both sides must start a pass from equal entries. A mismatch is
 * reported without ending the test, which is why the long loops ask HasFailure and return.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "data/segmentation.h"
#include "data_test_support.h"
#include "random_segment_texts.h"
#include "reference/segmentation.h"

namespace zel {
namespace {

using test::DisturbedAlternation;
using test::Length;
using test::RandomText;

// Puts the count first, so that a difference in length shows even when the entries are cut off
// later: "4: N2 A2 K2 A1". The mask keeps the index within the four letters for whatever mode an
// entry holds; equality is decided on the raw modes in SameEntries, not on this text.
std::string Describe(const SegmentTable& table) {
    std::string description = std::to_string(table.count) + ":";
    for (int32_t e = 0; e < table.count; ++e) {
        description += ' ';
        description += test::ModeLetters[table.modes[e] & 3];
        description += std::to_string(table.lengths[e]);
    }
    return description;
}

// Count and entries 0 to count - 1; what lies past the count means nothing.
bool SameEntries(const SegmentTable& a, const SegmentTable& b) {
    // Equal counts let one bound serve both tables in the loop below.
    if (a.count != b.count) return false;
    for (int32_t e = 0; e < a.count; ++e)
        if (a.modes[e] != b.modes[e] || a.lengths[e] != b.lengths[e]) return false;
    return true;
}

// The library's table, the reference's of the same size, and the library's stream.
struct SegmentationBuffers {
    SegmentTable actual;
    SegmentTable expected;
    DataBitBuffer data;
};

// ADD_FAILURE records the mismatch and lets the caller go on, so later steps may report
// differences that merely follow from the first. Tables can hold thousands of entries, hence the
// cut to 400 characters a side.
void ExpectSameTable(const char* step, const SegmentTable& actual, const SegmentTable& expected) {
    if (SameEntries(actual, expected)) return;
    ADD_FAILURE() << step << ": library " << Describe(actual).substr(0, 400) << "\nreference "
                  << Describe(expected).substr(0, 400);
}

// Counted for each text and group together: a text whose pass merges in two groups adds two.
struct PassEffects {
    int32_t alphanumericMerges = 0;  // texts whose alphanumeric pass removed entries
    int32_t byteMerges = 0;          // texts whose byte pass did
};

// Each step of the library against the same step of the reference, and the steps together.
void ExpectSegmentationAsReference(const std::string& text, VersionGroup group, SegmentationBuffers& buffers,
                                   PassEffects& effects) {
    // PrintToString escapes bytes that are not printable, so Kanji and lone lead bytes stay
    // legible in the failure message.
    SCOPED_TRACE(testing::Message() << "length " << text.size() << " group " << group << " text "
                                    << testing::PrintToString(text.substr(0, 60)));
    const int32_t length = Length(text);
    SegmentTable& actual = buffers.actual;
    SegmentTable& expected = buffers.expected;
    ClassifyRuns(text.data(), length, actual);
    reference::ClassifyRuns(text.data(), length, expected);
    ExpectSameTable("runs", actual, expected);
    // Saved now because the next pass overwrites the count. With "123ABC" it is 2 for N3 A3 and
    // falls to 1 when the pass makes A6, which adds one alphanumeric merge below.
    const int32_t runs = expected.count;
    MergeAlphanumericPass(group, actual);
    reference::MergeAlphanumericPass(group, expected);
    ExpectSameTable("alphanumeric pass", actual, expected);
    const int32_t afterAlphanumericPass = expected.count;
    MergeBytePass(group, actual);
    reference::MergeBytePass(group, expected);
    ExpectSameTable("byte pass", actual, expected);
    effects.alphanumericMerges += afterAlphanumericPass < runs ? 1 : 0;
    effects.byteMerges += expected.count < afterAlphanumericPass ? 1 : 0;
    // Cleared so that the table left by the separate steps cannot pass for the result of
    // BuildDataStream. The expected table still holds the outcome of the byte pass, and the
    // comparison covers the segments, not the bits written.
    actual = {};
    BuildDataStream(text.data(), length, group, actual, buffers.data);
    ExpectSameTable("BuildDataStream", actual, expected);
}

// The buffers serve all groups in turn: each round starts with ClassifyRuns, which fills both
// tables anew.
PassEffects ExpectSegmentationAsReferenceInEveryGroup(const std::string& text) {
    SegmentationBuffers buffers{};
    PassEffects effects;
    // The count fields differ in width between groups, and so do the merges. In "AB1234567CD" the
    // first pair A2 N7 costs 24 + 38 = 62 bits in group 0 against 63 as A9, and stays; in group 1
    // it costs 26 + 40 = 66 against 65, and merges.
    for (VersionGroup group = 0; group < VERSION_GROUP_COUNT; ++group)
        ExpectSegmentationAsReference(text, group, buffers, effects);
    return effects;
}

TEST(SegmentationReference, AgreesOnTheWorkedExampleTexts) {
    // A hexadecimal escape takes in every hexadecimal digit that follows, so "\x9F" directly
    // before "abc" in one literal would swallow the letters. Joining strings keeps them apart.
    const std::string K889F = "\x88\x9F", K88A0 = "\x88\xA0";
    const std::string texts[] = {
        "123ABC",
        "A1B2C3",
        "ABCDEFGH1234",
        "ABC1234567890DEF",
        "AB123456CD",
        "AB1234567CD",
        "AB12345678CD",
        "AB123456789CD",
        "a1",
        "a1A",
        "aA11",
        "11Aa",
        "a123456b",
        "abc123",
        "12345678901234567890abc",
        K889F + K88A0 + "abc",
        "HELLO WORLD",
        "hello",
        "12AB" + K889F + "A",
        "11" + K889F + "1",
        "123" + K889F + "A",
        "aABC1234",
        "1234ABCa",
        "aA11B",
        "A1234567",
        "a123" + K889F,
        "123" + K889F + "a",
        "a1b",
        "a1Ab",
        K889F + "abc1",
        "1\x82",
        "A\x88",
        K889F + "\x88",
        std::string("\x88") + "1",
        "\x9F\xFC",
        "\xEB\xBF",
        "\x81\x40",
        "\x81\x7F",
        "\xE9\x41",
        "\x9F\xFD",
        "\xEB\xC0",
        "\x81\x3F",
        "\x88\x41",
        "\x88\x31",
        "\x88\x88\x88",
        "\x81\x40\x40",
        "\x88\x9F\x88\x9F\x41",
    };
    for (const std::string& text : texts) ExpectSegmentationAsReferenceInEveryGroup(text);
}

TEST(SegmentationReference, AgreesOnShortRandomTexts) {
    // A fixed seed, with the generator's output reduced by % instead of a library distribution,
    // gives the same texts on each run, so a failure can be repeated.
    std::mt19937 random(4711);
    PassEffects total;
    for (int32_t round = 0; round < 3000; ++round) {
        const PassEffects effects =
            ExpectSegmentationAsReferenceInEveryGroup(RandomText(random, 1 + int32_t(random() % 80)));
        total.alphanumericMerges += effects.alphanumericMerges;
        total.byteMerges += effects.byteMerges;
        if (HasFailure()) return;
    }
    // The texts reach both passes' merges often, not only their way past unmergeable pairs.
    EXPECT_GT(total.alphanumericMerges, 1000);
    EXPECT_GT(total.byteMerges, 1000);
}

TEST(SegmentationReference, AgreesOnLongRandomTexts) {
    std::mt19937 random(1812);
    for (int32_t round = 0; round < 40; ++round) {
        // Lengths run from 200 to 200 + 6889 = 7089.
        ExpectSegmentationAsReferenceInEveryGroup(RandomText(random, 200 + int32_t(random() % 6890)));
        if (HasFailure()) return;
    }
}

TEST(SegmentationReference, AgreesOnLongAlternations) {
    std::mt19937 random(65);
    const std::string units[] = {"0A", "1a", "a1A", "11Aa", "1\x88\x9F", "123456A", "12345678a", "A1b"};
    ExpectSegmentationAsReferenceInEveryGroup(test::Repeat("0A", 1500));  // one alphanumeric segment
    for (const std::string& unit : units) {
        // The extra unit makes up for the integer division: 7089 / 2 is 3544, which gives 7088
        // characters of "0A"; 3545 units give 7090, cut to 7089.
        ExpectSegmentationAsReferenceInEveryGroup(test::Repeat(unit, 7089 / Length(unit) + 1).substr(0, 7089));
        for (int32_t round = 0; round < 3; ++round)
            ExpectSegmentationAsReferenceInEveryGroup(
                DisturbedAlternation(random, unit, 1000 + int32_t(random() % 6090)));
    }
}

TEST(SegmentationReference, AgreesWhereTheRunsFillTheTable) {
    std::mt19937 random(3);
    // Dropping the first of 7090 characters leaves a text that starts and ends with A, each
    // character a run of its own.
    ExpectSegmentationAsReferenceInEveryGroup(test::Repeat("1A", 3545).substr(1));  // 7089 runs
    // As many runs again, but the last entry is now a byte segment after a capital.
    ExpectSegmentationAsReferenceInEveryGroup(test::Repeat("1A", 3545).substr(0, 7088) + "a");
    ExpectSegmentationAsReferenceInEveryGroup(RandomText(random, TEXT_LENGTH_LIMIT));
}

// Runs of every class, of bytes inside and outside those that a whole word is tested for, as
// long as a few words and broken at every place by a character of another class: the runs end
// wherever a word of eight bytes starts, ends or is cut by the text's end.
TEST(SegmentationReference, RunsAgreeWhereverAWordOfBytesIsBroken) {
    const std::string fillers[] = {"7", "Q", ":", "q", "!", "\xA0", "\x88\x9F"};
    // The lone 88 at the end takes its meaning from what follows: before "Q" it forms a Kanji
    // pair, before "7" it is a byte, and before 889F it shifts the pairing, so that 88 88 9F reads
    // as K2 B1. The literal "\x88" "1" is split to keep the digit out of the escape.
    const std::string breakers[] = {"5",
                                    "K",
                                    " ",
                                    "k",
                                    "\x88\x9F",
                                    "\x88"
                                    "1",
                                    "\xE9\x41",
                                    "\x88"};
    SegmentTable actual{}, expected{};
    for (const std::string& filler : fillers)
        for (int32_t units = 1; units <= 33; ++units)
            for (int32_t at = 0; at <= units; ++at)
                for (const std::string& breaker : breakers) {
                    // The breaker stands first when at is 0 and last when at equals units.
                    const std::string text = test::Repeat(filler, at) + breaker + test::Repeat(filler, units - at);
                    SCOPED_TRACE(testing::PrintToString(text));
                    ClassifyRuns(text.data(), Length(text), actual);
                    reference::ClassifyRuns(text.data(), Length(text), expected);
                    ExpectSameTable("runs", actual, expected);
                    if (HasFailure()) return;
                }
}

// Every code of ClassifyRuns this processor runs, in both readings, against the plain runs: texts
// of every length around the blocks of 8, 16 and 32 bytes, a character of another class at
// each place, a Kanji character or a lone byte above 7F among ASCII, web addresses, and random
// texts mostly of ASCII so that the vectors' blocks are taken whole.
std::vector<ClassifyingCode> AvailableClassifyingCodes() {
    std::vector<ClassifyingCode> codes;
    // Codes that are not available are left out, so the test covers fewer of them on some
    // processors instead of failing there.
    for (ClassifyingCode code : {ClassifyingCode::WORDS, ClassifyingCode::VECTORS_16, ClassifyingCode::VECTORS_32})
        if (ClassifyingCodeAvailable(code)) codes.push_back(code);
    return codes;
}

std::string MostlyAsciiText(std::mt19937& random, int32_t length) {
    static const std::string pool = "0123456789ABCXYZ $%*+-./:,abz~@[`{?=&_\x7F\x01\n";
    std::string text;
    while (Length(text) < length) {
        // One run in four may reach 40 characters, enough to span a whole block of 32 bytes; the
        // others stop at 5.
        const int32_t run = 1 + int32_t(random() % (random() % 4 == 0 ? 40 : 5));
        const char c = test::Pick(random, pool);
        // About a third of the characters are drawn afresh, which breaks up the long runs at
        // random places.
        for (int32_t i = 0; i < run; ++i) text += random() % 3 == 0 ? test::Pick(random, pool) : c;
        if (random() % 50 == 0) text += random() % 2 ? std::string("\x88\x9F") : std::string("\xA0");
    }
    // The last run may overshoot. Cutting it can split 889F and leave a lone lead byte at the end.
    text.resize(static_cast<size_t>(length));
    return text;
}

TEST(SegmentationReference, EveryClassifyingCodeMakesThePlainRuns) {
    std::vector<std::string> texts;
    const std::string fillers[] = {"7", "Q", ":", "q", "\xA0", "\x88\x9F"};
    const std::string breakers[] = {"5", "K", " ", "k", ",", "\x88\x9F", "\x88", "\xE9\x41"};
    for (const std::string& filler : fillers)
        for (int32_t units : {1, 7, 8, 15, 16, 17, 31, 32, 33, 63, 64, 65, 70, 129})
            for (int32_t at = 0; at <= units; at += at < 3 || at > units - 3 ? 1 : 5)
                for (const std::string& breaker : breakers)
                    texts.push_back(test::Repeat(filler, at) + breaker + test::Repeat(filler, units - at));
    const std::string address =
        "https://www.example.com/products/garden/watering-can-classic-10l?colour=green&size=large\n";
    // As many copies as characters wanted is more than enough whatever the length of the address;
    // substr trims the rest.
    for (int32_t length : {1, 14, 63, 64, 65, 200, 2953})
        texts.push_back(test::Repeat(address, length).substr(0, length));
    // A change of class at every byte or every few, up to the longest text, whose last blocks
    // end next to the table's end.
    for (const std::string& unit : {std::string("0A"), std::string("1a"), std::string("0Aa"), std::string("00A")})
        for (int32_t length :
             {31, 32, 33, 64, 95, 1000, TEXT_LENGTH_LIMIT - 33, TEXT_LENGTH_LIMIT - 1, TEXT_LENGTH_LIMIT})
            texts.push_back(test::Repeat(unit, length).substr(0, static_cast<size_t>(length)));
    std::mt19937 random(1414);
    for (int32_t length : {64, 1000, TEXT_LENGTH_LIMIT}) {
        std::string text;
        // These stand at the edges of the digit, capital and small letter ranges, and the colon
        // directly follows 9 in ASCII, so a range test wrong by one would show.
        for (int32_t i = 0; i < length; ++i) text += test::Pick(random, std::string("09AZ:az"));
        texts.push_back(text);
    }
    for (int32_t round = 0; round < 400; ++round) texts.push_back(MostlyAsciiText(random, 1 + int32_t(random() % 300)));
    texts.push_back(MostlyAsciiText(random, TEXT_LENGTH_LIMIT));
    for (int32_t round = 0; round < 100; ++round) texts.push_back(RandomText(random, 1 + int32_t(random() % 200)));

    const std::vector<ClassifyingCode> codes = AvailableClassifyingCodes();
    // Which codes run here follows the processor (tests/processor_features_test.cpp).
    RecordProperty("classifying_codes", static_cast<int>(codes.size()));
    SegmentTable actual{}, expected{};
    // The first flag turns Kanji on: 889F is K2 in the first reading and B2 in the second. The
    // designator stays off in both, as it changes no run.
    for (const TextReading reading : {TextReading{true, false}, TextReading{false, false}})
        for (const std::string& text : texts) {
            // Made once for each text and reading, then compared with every code, none of which
            // writes to it.
            reference::ClassifyRuns(text.data(), Length(text), reading, expected);
            for (ClassifyingCode code : codes) {
                SCOPED_TRACE(testing::Message() << "code " << int(code) << " Kanji " << reading.kanji << " "
                                                << testing::PrintToString(text.substr(0, 80)));
                ClassifyRunsWith(code, text.data(), Length(text), reading, actual);
                ExpectSameTable("runs", actual, expected);
                if (HasFailure()) return;
            }
        }
}

// Tables that no short text gives: long segments of every mode beside short ones.
void LoadRandomTable(std::mt19937& random, SegmentTable& table, int32_t count) {
    // The caller must keep count within SEGMENT_TABLE_SIZE, as nothing here checks it.
    table.count = count;
    for (int32_t e = 0; e < count; ++e) {
        std::uint8_t mode = std::uint8_t(random() % 4);
        // Neighbouring runs have different modes, and a repeated one is moved on by 1 to 3 places
        // modulo 4, which cannot lead back to itself: 3 becomes 0, 1 or 2.
        if (e > 0 && mode == table.modes[e - 1]) mode = std::uint8_t((mode + 1 + random() % 3) % 4);
        const int32_t length = 1 + int32_t(random() % (random() % 4 == 0 ? 400 : 10));
        table.modes[e] = mode;
        // Kanji lengths count bytes, two for each character, so they must be even.
        table.lengths[e] = mode == ModeKanji ? 2 * length : length;
    }
}

TEST(SegmentationReference, PassesAgreeOnRandomTables) {
    SegmentationBuffers buffers{};
    SegmentTable& actual = buffers.actual;
    SegmentTable& expected = buffers.expected;
    std::mt19937 random(2718);
    for (int32_t round = 0; round < 600; ++round) {
        // Every fiftieth round, the first included, may draw a count up to the full table.
        const int32_t count = 1 + int32_t(random() % (round % 50 == 0 ? SEGMENT_TABLE_SIZE : 60));
        for (VersionGroup group = 0; group < VERSION_GROUP_COUNT; ++group) {
            SCOPED_TRACE(testing::Message() << "round " << round << " group " << group);
            LoadRandomTable(random, expected, count);
            // The copy gives both sides the same input, which each pass then changes in place.
            actual = expected;
            MergeAlphanumericPass(group, actual);
            reference::MergeAlphanumericPass(group, expected);
            ExpectSameTable("alphanumeric pass", actual, expected);
            // A fresh table lets the byte pass meet digits beside capitals that the alphanumeric
            // pass would already have joined.
            LoadRandomTable(random, expected, count);
            actual = expected;
            MergeBytePass(group, actual);
            reference::MergeBytePass(group, expected);
            ExpectSameTable("byte pass", actual, expected);
        }
        if (HasFailure()) return;
    }
}

}  // namespace
}  // namespace zel
