// --explain's numbers, from the library's stages on the tool's buffers, against the plain forms
// of tests/reference and against the symbol that the exported functions make of the same text.
#include <gtest/gtest.h>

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
#include "reference/version_search.h"
#include "symbol/format_info.h"
#include "symbol/function_patterns.h"
#include "version_table.h"

namespace {

using zel::cli::Explanation;

using zel::cli::ByteReading;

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
    return {reading == ByteReading::ShiftJis, reading == ByteReading::Utf8Designator};
}

std::string Repeated(const std::string& piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
}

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
};

// The references' stages, separately: search, codewords, placement, every mask by rule.
struct ReferenceSymbol {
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
        int offset = 0;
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
        zel::CompleteDataCodewords(reference->data, e.dataCodewords);
        reference->codewords.count = e.codewords;
        zel::reference::BuildCodewordSequence(e.version, c.level, reference->data.bytes, reference->codewords.bytes);
        const int size = zel::SymbolSize(e.version);
        std::memset(reference->matrix, 0, sizeof reference->matrix);
        zel::reference::PlaceFunctionPatterns(reference->matrix, e.version);
        zel::reference::PlaceDataModules(reference->matrix, reference->codewords, size);
        int lowest = 0;
        for (int k = 0; k < zel::MASK_COUNT; ++k) {
            zel::reference::ApplyMask(reference->matrix, size, k);
            zel::reference::DrawFormatBits(reference->matrix, size, c.level, k);
            const zel::reference::PenaltyParts parts = zel::reference::ScorePenaltyParts(reference->matrix, size);
            const zel::cli::MaskScore& score = e.masks[k];
            EXPECT_EQ(score.runs, parts.columnRuns + parts.rowRuns) << c.name << " mask " << k;
            EXPECT_EQ(score.blocks, parts.blocks) << c.name << " mask " << k;
            EXPECT_EQ(score.finders, parts.columnFinders + parts.rowFinders) << c.name << " mask " << k;
            EXPECT_EQ(score.balance, parts.balance) << c.name << " mask " << k;
            EXPECT_EQ(score.total, parts.Total()) << c.name << " mask " << k;
            if (parts.Total() < e.masks[lowest].total) lowest = k;
        }
        EXPECT_EQ(e.mask, c.mask >= 0 ? c.mask : lowest) << c.name;
    }
}

// What is explained when no symbol can be made: the search, and why it stops.
TEST(Explain, SaysWhyNoSymbolIsMade) {
    const Explanation strict = zel::cli::ExplainEncoding({Repeated("x", 60)}, 1, 2, true, -1);
    EXPECT_EQ(strict.version, 0);
    EXPECT_EQ(strict.foundVersion, 4);
    EXPECT_NE(zel::cli::ExplanationText(strict).find(
                  "version 2 is too small and may not grow (--strict-version): the text needs version 4"),
              std::string::npos)
        << zel::cli::ExplanationText(strict);
    const Explanation tooLong = zel::cli::ExplainEncoding({Repeated("x", 3000)}, 3, 0, false, -1);
    EXPECT_EQ(tooLong.foundVersion, 0);
    ASSERT_EQ(tooLong.groups.size(), 3u);
    EXPECT_EQ(tooLong.groups[2].smallestVersion, 0);
    EXPECT_NE(zel::cli::ExplanationText(tooLong).find("no version holds the text at this level"), std::string::npos);
    EXPECT_TRUE(zel::cli::ExplainEncoding({""}, 1, 0, false, -1).groups.empty());
    EXPECT_TRUE(zel::cli::ExplainEncoding({std::string("A\0B", 3)}, 1, 0, false, -1).groups.empty())
        << "the six functions' reading stops at the NUL";
}

}  // namespace
