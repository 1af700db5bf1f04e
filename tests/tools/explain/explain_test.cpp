// --explain's numbers, from the library's stages on the tool's buffers, against the plain forms
// of tests/reference and against the symbol that the exported functions make of the same text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "data/bit_stream.h"
#include "encode/encode_text.h"
#include "explain/explain_report.h"
#include "explain/library_stages.h"
#include "reference/codeword_sequence.h"
#include "reference/function_patterns.h"
#include "reference/masking.h"
#include "reference/penalty.h"
#include "reference/placement.h"
#include "reference/reed_solomon.h"
#include "reference/version_search.h"
#include "symbol/format_info.h"
#include "symbol/function_patterns.h"
#include "symbol_modules.h"
#include "version_table.h"

namespace {

using zel::cli::Explanation;

using zel::cli::ByteReading;

// The level runs from 0 to 3, from the weakest to the strongest. Version 0 asks for none, and mask
// -1 leaves the choice to the scores. The reading comes last with a default, so that rows which
// don't name it are Shift JIS.
struct Case {
    const char* name;
    std::string text;
    int level, version;
    bool strict;
    int mask;
    ByteReading reading = ByteReading::ShiftJis;
};

// The core's reading for each of the tool's: only the Shift JIS one makes Kanji, only the
// designator's opens the stream with it.
zel::TextReading CoreReading(ByteReading reading) {
    // The first flag allows Kanji segments, the second asks for the designator. NoKanji sets
    // neither, and no reading sets both.
    return {reading == ByteReading::ShiftJis, reading == ByteReading::Utf8Designator};
}

std::string Repeated(const std::string& piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
}

// Four of the tests below run over this table, so every text must fit at its level: a search
// without an answer ends the test. Text with NULs needs its length given, 9 here, as a string
// built from the literal alone would stop at the first NUL and hold 2 bytes.
const Case Cases[] = {
    {"digits", "0123456789012345", 1, 0, false, -1},
    {"letters and digits", "HELLO WORLD 1234567890", 0, 0, false, -1},
    {"bytes", "Hello, world!", 3, 0, false, -1},
    {"shift jis", "\x93\xfa\x96\x7b\x8c\xea ABC 123", 2, 0, false, -1},
    {"second group", Repeated("https://example.com/", 12), 1, 0, false, -1},
    {"third group", Repeated("0123456789ABCDEF", 120), 0, 0, false, -1},
    {"larger version asked", "abc", 1, 7, false, -1},
    {"grown from the version asked", Repeated("x", 60), 1, 2, false, -1},
    {"mask asked", "mask five", 1, 0, false, 5},
    {"utf-8 without kanji", "今日はいい天気ですね😀 1234567", 1, 0, false, -1, ByteReading::NoKanji},
    {"binary data", std::string("\x88\x9f\0ABC\0\x82\xa0", 9), 2, 0, false, -1, ByteReading::NoKanji},
    {"designator", "Grüße aus Köln 12345", 1, 0, false, -1, ByteReading::Utf8Designator},
    {"designator, second group", Repeated("学而时习之 ", 20), 0, 0, false, -1, ByteReading::Utf8Designator},
    {"many blocks of two lengths", Repeated("Blocks 0123 ", 30), 2, 0, false, -1},
    {"version word", Repeated("\x93\xfa\x96\x7b ", 40), 3, 0, false, 2},
};

// The references' stages, separately: search, codewords, placement, every mask by rule.
struct ReferenceSymbol {
    // The buffers stand in the order of the stages that fill them. One object serves all cases, so
    // what an earlier case left has to be overwritten or cleared before use.
    zel::SegmentTable segments;
    zel::DataBitBuffer data;
    zel::CodewordSequence codewords;
    zel::ModuleMatrix matrix;
};

TEST(Explain, MatchesTheReferencesAndTheSymbol) {
    const auto reference = std::make_unique<ReferenceSymbol>();
    for (const Case& c : Cases) {
        const Explanation e = zel::cli::ExplainEncoding({c.text, c.reading}, c.level, c.version, c.strict, c.mask);
        const auto length = static_cast<std::int32_t>(c.text.size());
        const zel::TextReading reading = CoreReading(c.reading);
        const int found = zel::reference::FindSmallestVersion(c.version, c.level, c.text.data(), length, reading,
                                                              reference->segments, reference->data);
        ASSERT_NE(found, 0) << c.name;
        EXPECT_EQ(e.foundVersion, found) << c.name;
        ASSERT_EQ(e.segments.size(), static_cast<std::size_t>(reference->segments.count)) << c.name;
        // The offset is the sum of the lengths so far, so equal offsets mean that the segments
        // follow each other with no gap or overlap, and the final sum must be the whole text.
        int offset = 0;
        // The designator isn't a segment, so its bits open the sum: 4 for the mode and 8 for the
        // assignment. Without them the total would be 12 short of the stream.
        int bits = e.designatorBits;
        EXPECT_EQ(e.designatorBits, reading.utf8Designator ? 12 : 0) << c.name;
        for (int i = 0; i < reference->segments.count; ++i) {
            EXPECT_EQ(e.segments[i].mode, reference->segments.modes[i]) << c.name << " segment " << i;
            EXPECT_EQ(e.segments[i].offset, offset) << c.name << " segment " << i;
            EXPECT_EQ(e.segments[i].length, reference->segments.lengths[i]) << c.name << " segment " << i;
            offset += reference->segments.lengths[i];
            bits += e.segments[i].bits;
        }
        EXPECT_EQ(offset, length) << c.name;
        EXPECT_EQ(bits, reference->data.bitCount) << c.name << ": the segments' bits make the stream";
        EXPECT_EQ(e.dataBits, reference->data.bitCount) << c.name;

        // Each group's smallest version is the search's answer from that group's first version.
        for (const zel::cli::GroupAttempt& group : e.groups) {
            // The searches here write over the reference's segments and bits, so the comparisons
            // with them have to come before this loop, and the search is run again before the
            // codewords are built. Groups after the one that holds the text are checked too: their
            // smallestVersion must be right although they count as not tried.
            zel::SegmentTable& table = reference->segments;
            zel::DataBitBuffer& data = reference->data;
            const int fromGroup = zel::reference::FindSmallestVersion(group.firstVersion, c.level, c.text.data(),
                                                                      length, reading, table, data);
            if (group.smallestVersion != 0) EXPECT_EQ(group.smallestVersion, fromGroup) << c.name;
            else EXPECT_TRUE(fromGroup == 0 || fromGroup > group.lastVersion) << c.name;
        }
        int firstFit = 0;
        for (const zel::cli::GroupAttempt& group : e.groups)
            if (firstFit == 0) firstFit = group.smallestVersion;
        EXPECT_EQ(firstFit, e.foundVersion) << c.name << ": the first group that holds the stream";

        const zel::cli::EncodeOutcome outcome =
            zel::cli::EncodeText(c.text, {c.level, c.version, c.strict, c.mask, c.reading});
        ASSERT_EQ(outcome.failure, zel::cli::EncodeFailure::None) << c.name;
        EXPECT_EQ(e.version, outcome.symbol.version) << c.name;
        EXPECT_EQ(e.mask, outcome.symbol.mask) << c.name << ": the mask zelQrEncoder_Masking reports";

        const zel::VersionRecord& record = zel::VersionTable[e.version];
        EXPECT_EQ(e.codewords, record.codewordCount) << c.name;
        EXPECT_EQ(e.dataCodewords, record.dataCodewordCount[c.level]) << c.name;
        // A run stands for several blocks of one length, so the counts multiply. Version 5 at
        // level Q has 2 blocks of 15 data codewords and 2 of 16, 62 in all, and with 18 for error
        // correction in each block the sum is 62 + 72 = 134.
        int dataInBlocks = 0;
        int allInBlocks = 0;
        for (const zel::cli::BlockRun& run : e.blocks) {
            dataInBlocks += run.blockCount * run.dataCodewords;
            allInBlocks += run.blockCount * (run.dataCodewords + run.eccCodewords);
        }
        EXPECT_EQ(dataInBlocks, e.dataCodewords) << c.name;
        EXPECT_EQ(allInBlocks, e.codewords) << c.name;

        // The symbol's version laid by the plain forms, then each mask scored rule by rule.
        zel::reference::FindSmallestVersion(c.version, c.level, c.text.data(), length, reading, reference->segments,
                                            reference->data);
        // This has to follow the comparisons of bitCount and the second search, as it completes
        // the stream to the version's data codewords, which are then cut into blocks.
        zel::CompleteDataCodewords(reference->data, e.dataCodewords);
        // The builder gets only the byte array, so the count has to be set here for the placement,
        // which takes the whole structure.
        reference->codewords.count = e.codewords;
        zel::reference::BuildCodewordSequence(e.version, c.level, reference->data.bytes, reference->codewords.bytes);
        const int size = zel::SymbolSize(e.version);
        // The matrix still has the last case's symbol in it. After clearing, the function patterns
        // go in before the data, because the data takes the cells that they leave.
        std::memset(reference->matrix, 0, sizeof reference->matrix);
        zel::reference::PlaceFunctionPatterns(reference->matrix, e.version);
        zel::reference::PlaceDataModules(reference->matrix, reference->codewords, size);
        int lowest = 0;
        // The matrix isn't laid out again between masks, so each ApplyMask has to give mask k
        // alone, with nothing of mask k - 1 left in it.
        for (int k = 0; k < zel::MASK_COUNT; ++k) {
            zel::reference::ApplyMask(reference->matrix, size, k);
            // The format bits name the mask and are part of the scored symbol, so they must be
            // drawn for k before the penalty is counted.
            zel::reference::DrawFormatBits(reference->matrix, size, c.level, k);
            const zel::reference::PenaltyParts parts = zel::reference::ScorePenaltyParts(reference->matrix, size);
            const zel::cli::MaskScore& score = e.masks[k];
            EXPECT_EQ(score.runs, parts.columnRuns + parts.rowRuns) << c.name << " mask " << k;
            EXPECT_EQ(score.blocks, parts.blocks) << c.name << " mask " << k;
            EXPECT_EQ(score.finders, parts.columnFinders + parts.rowFinders) << c.name << " mask " << k;
            EXPECT_EQ(score.balance, parts.balance) << c.name << " mask " << k;
            EXPECT_EQ(score.total, parts.Total()) << c.name << " mask " << k;
            // Less than, not less or equal, keeps the lowest mask number on a tie: for totals 410,
            // 395, 395 it stays at 1.
            if (parts.Total() < e.masks[lowest].total) lowest = k;
        }
        EXPECT_EQ(e.mask, c.mask >= 0 ? c.mask : lowest) << c.name;
    }
}

// The codewords shown are the symbol's: each block's data is the stream cut in order, its error
// correction the plain division's, the interleaved sequence the references' and the one a reader
// walks out of the library's own modules, as are the remainder bits and the format and version
// words read from their cells.
TEST(Explain, ShowsTheCodewordsTheSymbolHolds) {
    const auto reference = std::make_unique<ReferenceSymbol>();
    bool sawVersionWord = false, sawTwoLengths = false;
    for (const Case& c : Cases) {
        const Explanation e = zel::cli::ExplainEncoding({c.text, c.reading}, c.level, c.version, c.strict, c.mask);
        const zel::cli::EncodeOutcome outcome =
            zel::cli::EncodeText(c.text, {c.level, c.version, c.strict, c.mask, c.reading});
        ASSERT_EQ(outcome.failure, zel::cli::EncodeFailure::None) << c.name;
        const auto length = static_cast<std::int32_t>(c.text.size());
        zel::reference::FindSmallestVersion(c.version, c.level, c.text.data(), length, CoreReading(c.reading),
                                            reference->segments, reference->data);
        zel::CompleteDataCodewords(reference->data, e.dataCodewords);

        // block counts on across the runs, and dataAt is where the next block's data begins in the
        // stream. For runs of 2 x 15 and 2 x 16 codewords the blocks start at 0, 15, 30 and 46.
        std::size_t block = 0;
        int dataAt = 0;
        for (const zel::cli::BlockRun& run : e.blocks)
            for (int k = 0; k < run.blockCount; ++k, ++block) {
                ASSERT_LT(block, e.blockCodewords.size()) << c.name;
                const zel::cli::CodewordBlock& codewords = e.blockCodewords[block];
                const std::vector<std::uint8_t> data(reference->data.bytes + dataAt,
                                                     reference->data.bytes + dataAt + run.dataCodewords);
                EXPECT_EQ(codewords.data, data) << c.name << " block " << block;
                std::uint8_t division[zel::BLOCK_LIMIT] = {};
                std::copy(data.begin(), data.end(), division);
                // The division leaves its result at the front of the buffer, where the data was,
                // which is why the data is kept in a vector of its own for the comparison.
                zel::reference::ComputeEccBytes(division, run.dataCodewords, run.eccCodewords);
                EXPECT_EQ(codewords.ecc, std::vector<std::uint8_t>(division, division + run.eccCodewords))
                    << c.name << " block " << block;
                dataAt += run.dataCodewords;
            }
        EXPECT_EQ(block, e.blockCodewords.size()) << c.name;
        sawTwoLengths = sawTwoLengths || e.blocks.size() == 2;

        std::vector<std::uint8_t> sequence(static_cast<std::size_t>(e.codewords));
        zel::reference::BuildCodewordSequence(e.version, c.level, reference->data.bytes, sequence.data());
        EXPECT_EQ(e.sequence, sequence) << c.name;

        const zel::cli::Symbol& symbol = outcome.symbol;
        const zel::test::SymbolModules read = zel::test::ReadSymbolModules(
            symbol.version, symbol.mask, e.codewords, [&](int x, int y) { return zel::cli::IsDark(symbol, x, y); });
        EXPECT_EQ(e.sequence, read.codewords) << c.name << ": the codewords in the symbol's modules";
        // Where the modules left for data aren't a multiple of 8, some stay over: version 2 has
        // 359, of which 44 codewords take 352 and leave 7. These carry no data, so none may be
        // dark once the mask is off.
        EXPECT_EQ(e.remainderBits, read.remainderBits) << c.name;
        EXPECT_EQ(read.darkRemainderBits, 0) << c.name;
        EXPECT_EQ(e.formatWord, zel::reference::FormatWord(c.level, e.mask)) << c.name;
        EXPECT_EQ(e.formatWord, read.formatWord) << c.name;
        EXPECT_EQ(e.versionWord, e.version >= 7 ? zel::reference::VersionWord(e.version) : 0) << c.name;
        EXPECT_EQ(e.versionWord, read.versionWord) << c.name;
        sawVersionWord = sawVersionWord || e.versionWord != 0;
    }
    EXPECT_TRUE(sawVersionWord && sawTwoLengths) << "the cases reach version 7 and blocks of two lengths";
}

// Another character of each mode than --explain's own, since all of a mode's cost the same.
const char* const OtherModeCharacters[4] = {"7", "$", "#", "\x93\xfa"};

// What more fits is the encode's answer: that many more characters of each of the text's modes
// keep the version, one more needs a larger one; the strongest level named holds the text in the
// version, and the next one up does not.
TEST(Explain, TellsWhatMoreFitsInTheVersion) {
    int roomy = 0;  // cases with room for more of every mode
    for (const Case& c : Cases) {
        const Explanation e = zel::cli::ExplainEncoding({c.text, c.reading}, c.level, c.version, c.strict, c.mask);
        std::vector<int> modes;
        for (const zel::cli::SegmentSpan& segment : e.segments)
            if (std::find(modes.begin(), modes.end(), segment.mode) == modes.end()) modes.push_back(segment.mode);
        ASSERT_EQ(e.room.size(), modes.size()) << c.name;
        // The version the encode gives the text, 0 for none.
        const auto versionOf = [&](const std::string& text, int level, int version, bool strict) {
            // With strict set, a result other than 0 means that this very version holds the text;
            // without it the version may grow, and the number tells how far. The mask is left free
            // since it has no bearing on the size.
            const zel::cli::EncodeOutcome outcome = zel::cli::EncodeText(text, {level, version, strict, -1, c.reading});
            return outcome.failure == zel::cli::EncodeFailure::None ? outcome.symbol.version : 0;
        };
        for (std::size_t i = 0; i < modes.size(); ++i) {
            EXPECT_EQ(e.room[i].mode, modes[i]) << c.name;
            std::string longer = c.text;
            // The characters are picked by mode number: # isn't among the 45 alphanumeric
            // characters and so must be a byte, and the Kanji entry is one character of two bytes.
            // With more at 0 nothing is added here, and the next character alone must make the
            // symbol grow.
            for (int k = 0; k < e.room[i].more; ++k) longer += OtherModeCharacters[modes[i]];
            EXPECT_EQ(versionOf(longer, c.level, c.version, false), e.version) << c.name << " mode " << modes[i];
            longer += OtherModeCharacters[modes[i]];
            const int grown = versionOf(longer, c.level, c.version, false);
            EXPECT_TRUE(grown == 0 || grown > e.version) << c.name << " mode " << modes[i] << ": " << grown;
        }
        // Adds 1 only when each mode has room. With more at 0 the loop above adds nothing and
        // proves little, hence the check at the end that enough cases have room.
        roomy += std::all_of(e.room.begin(), e.room.end(), [](const zel::cli::ModeRoom& r) { return r.more > 0; });
        EXPECT_NE(versionOf(c.text, e.highestLevel, e.version, true), 0) << c.name;
        if (e.highestLevel < 3) {
            EXPECT_EQ(versionOf(c.text, e.highestLevel + 1, e.version, true), 0) << c.name;
        }
    }
    EXPECT_GT(roomy, 3);
}

// Where the typed characters are not the library's bytes, each segment also counts the typed
// characters it covers: the segments take them in turn, each from the character whose bytes it
// starts at.
TEST(Explain, CountsTypedCharactersInTheSegments) {
    struct TypedCase {
        std::string text;
        bool eci;
        int characters;  // typed, 0 where they are the bytes
    };
    // The counts are of typed characters: "Grüße aus Köln " has 15 and the digits are 14, which
    // makes 29, although ü, ß and ö take two bytes each and the UTF-8 is 32 bytes long.
    const TypedCase cases[] = {
        {"日本語の文章とABC12345678901234 ｶﾀｶﾅ", false, 29},
        {"Grüße aus Köln 12345678901234", false, 29},
        {"Grüße aus Köln 12345678901234", true, 29},
        {"HELLO 12345678901234 hello", false, 0},
    };
    for (const TypedCase& c : cases) {
        const zel::cli::PreparedText text = zel::cli::PrepareText(c.text, zel::cli::TextEncoding::Auto, c.eci);
        // Where each typed character starts among the library's bytes.
        std::vector<int> starts;
        int at = 0;
        // A converted text carries the bytes of each character, so the starts are running sums:
        // for a (61) and あ (82 A0) they are 0 and 1.
        for (const zel::cli::CharacterForm& form : text.forms) {
            starts.push_back(at);
            at += static_cast<int>(form.bytes.size());
        }
        // Text left in UTF-8 has no forms, so the starts are found in the bytes: those with 10 as
        // their top bits continue a character. ü is C3 BC, where C3 & C0 = C0 is a start and BC &
        // C0 = 80 is not.
        if (!text.converted && c.characters != 0)
            for (std::size_t i = 0; i < text.bytes.size(); ++i)
                if ((static_cast<unsigned char>(text.bytes[i]) & 0xC0) != 0x80) starts.push_back(static_cast<int>(i));
        ASSERT_EQ(starts.size(), static_cast<std::size_t>(c.characters)) << c.text;
        const Explanation e = zel::cli::ExplainEncoding(text, 1, 0, false, -1);
        // With a single segment the only start would be 0, and the running count of characters
        // wouldn't be tested.
        ASSERT_GT(e.segments.size(), 1u) << c.text;
        int next = 0;
        for (const zel::cli::SegmentSpan& segment : e.segments) {
            if (c.characters == 0) {
                EXPECT_EQ(segment.firstCharacter, -1) << c.text;
                continue;
            }
            EXPECT_EQ(segment.firstCharacter, next) << c.text;
            EXPECT_EQ(starts[static_cast<std::size_t>(segment.firstCharacter)], segment.offset) << c.text;
            next += segment.characters;
        }
        if (c.characters != 0) {
            EXPECT_EQ(next, c.characters) << c.text;
        }
    }
}

// The explanation opens with the encode's verdict: the symbol it made, or its message, and then
// the search and why it stops; when the text fits nowhere, the segments of the last group tried.
TEST(Explain, SaysWhetherASymbolIsMadeAndWhyNot) {
    struct VerdictCase {
        std::string text;
        int level, version;
        bool strict;
        std::string stop;  // where the search ends
    };
    // 60 bytes take 4 + 8 + 480 = 492 bits, or 62 codewords. At level M version 3 has 44 and
    // version 4 has 64, so both rows that ask for version 2 need 4, and strict alone decides
    // between refusal and growth. For 3000 bytes at level H even version 40, with 1276, is too
    // small.
    const VerdictCase cases[] = {
        {Repeated("x", 60), 1, 2, true,
         "version 2 is too small and may not grow (--strict-version): the text needs version 4"},
        {Repeated("x", 3000), 3, 0, false, "no version holds the text at this level"},
        {Repeated("x", 60), 1, 2, false, "symbol: version 4, grown from version 2, which is too small"},
    };
    for (const VerdictCase& c : cases) {
        const zel::cli::EncodeRequest request{c.level, c.version, c.strict, -1};
        const zel::cli::EncodeOutcome outcome = zel::cli::EncodeText(c.text, request);
        const bool made = outcome.failure == zel::cli::EncodeFailure::None;
        const std::string refusal = made ? "" : zel::cli::DescribeFailure(outcome, request, c.text, {c.text});
        const Explanation e = zel::cli::ExplainEncoding({c.text}, c.level, c.version, c.strict, -1);
        EXPECT_EQ(e.version != 0, made) << c.stop;
        const std::string text = zel::cli::ExplanationText(e, refusal);
        const std::string verdict =
            made ? "made: " + zel::cli::DescribeSymbol(outcome.symbol) + "\n" : "no symbol: " + refusal + "\n";
        EXPECT_EQ(text.substr(0, verdict.size()), verdict);
        // The newlines and the two spaces tie the match to a whole line of the search, not to a
        // part of a longer one.
        EXPECT_NE(text.find("\n  " + c.stop + "\n"), std::string::npos) << text;
        EXPECT_EQ(text.find("masks, penalty points") != std::string::npos, made) << text;
        EXPECT_EQ(zel::cli::ExplanationJson(e, refusal).rfind(made ? "{\"made\":true," : "{\"made\":false,", 0), 0u);
        ASSERT_FALSE(e.segments.empty()) << c.stop << ": the segments of the last group built";
        int bits = 0;
        for (const zel::cli::SegmentSpan& segment : e.segments) bits += segment.bits;
        EXPECT_EQ(bits, e.dataBits) << c.stop;
    }
    const Explanation tooLong = zel::cli::ExplainEncoding({Repeated("x", 3000)}, 3, 0, false, -1);
    ASSERT_EQ(tooLong.groups.size(), 3u);
    EXPECT_EQ(tooLong.groups[2].smallestVersion, 0);
    for (const zel::cli::GroupAttempt& group : tooLong.groups) EXPECT_TRUE(group.tried);
    // A text that the library doesn't take whole isn't searched at all. NULs stand in the way only
    // in the Shift JIS reading: the table's binary row has them too, is read without Kanji and is
    // encoded.
    EXPECT_TRUE(zel::cli::ExplainEncoding({""}, 1, 0, false, -1).groups.empty());
    EXPECT_TRUE(zel::cli::ExplainEncoding({std::string("A\0B", 3)}, 1, 0, false, -1).groups.empty())
        << "the six functions' reading stops at the NUL";
}

// The search stops at the first group that holds the stream: the groups after it are shown as not
// tried, and every one before it as tried.
TEST(Explain, ShowsTheSearchAsItsSteps) {
    for (const Case& c : Cases) {
        const Explanation e = zel::cli::ExplainEncoding({c.text, c.reading}, c.level, c.version, c.strict, c.mask);
        bool found = false;
        for (const zel::cli::GroupAttempt& group : e.groups) {
            // This is compared before found is updated, so that the group which holds the stream
            // still counts as tried and only those after it don't.
            EXPECT_EQ(group.tried, !found) << c.name << " versions " << group.firstVersion;
            found = found || group.smallestVersion != 0;
        }
        const std::string text = zel::cli::ExplanationText(e, "");
        // The first untried line and the last tried one are the closest pair, so their order
        // settles that of all the others. When the search got to the last group there is no
        // untried line, and nothing to compare.
        const std::size_t firstUntried = text.find("  not tried: versions ");
        const std::size_t lastTried = text.rfind("  try versions ");
        ASSERT_NE(lastTried, std::string::npos) << text;
        EXPECT_NE(text.find(": stop there\n", lastTried), std::string::npos) << text;
        if (firstUntried != std::string::npos) {
            EXPECT_LT(lastTried, firstUntried) << text;
        }
    }
}

}  // namespace
