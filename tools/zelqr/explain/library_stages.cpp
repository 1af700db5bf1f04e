#include "explain/library_stages.h"

#include <cstring>

#include "data/bit_stream.h"
#include "data/segmentation.h"
#include "data/version_search.h"
#include "ecc/codeword_sequence.h"
#include "interface/encode_driver.h"
#include "symbol/function_patterns.h"
#include "symbol/mask_choice.h"
#include "symbol/module_lines.h"
#include "symbol/placement.h"
#include "version_table.h"

#include "encode/encode_text.h"
#include "encode/library_kanji.h"

namespace zel::cli {

namespace {

// The stages' buffers, sized for version 40: too large for a thread's stack, so kept here.
struct StageBuffers {
    SegmentTable segments;
    DataBitBuffer data;
    CodewordSequence codewords;
    std::uint8_t blockScratch[BLOCK_LIMIT];
    SymbolPlanes planes;  // function patterns and codewords, before any mask
};

StageBuffers buffers;

std::vector<SegmentSpan> SpansOf(const SegmentTable& table, int version) {
    std::vector<SegmentSpan> spans;
    int offset = 0;
    for (int i = 0; i < table.count; ++i) {
        const int mode = table.modes[i];
        const int length = table.lengths[i];
        spans.push_back({mode, offset, length, SegmentBitLength(mode, length, VersionGroupOf(version))});
        offset += length;
    }
    return spans;
}

void SearchGroups(const std::string& bytes, const TextReading& reading, Explanation& explanation) {
    const auto length = static_cast<std::int32_t>(bytes.size());
    for (int group = VersionGroupOf(explanation.requestedVersion); group < VERSION_GROUP_COUNT; ++group) {
        GroupAttempt attempt{
            GroupFirstVersion[group], GroupLastVersion[group], -1, 0, GroupCapacityBits(group, explanation.level), 0};
        ClassifyRuns(bytes.data(), length, reading, buffers.segments);
        if (BuildDataStreamFromRuns(bytes.data(), group, reading, buffers.segments, buffers.data)) {
            attempt.streamBits = buffers.data.bitCount;
            attempt.smallestVersion = FirstFittingVersion(group, explanation.level, (attempt.streamBits + 7) / 8);
            if (attempt.smallestVersion > attempt.firstVersion)
                attempt.previousCapacity =
                    VersionTable[attempt.smallestVersion - 1].dataCodewordCount[explanation.level];
        }
        explanation.groups.push_back(attempt);
    }
}

// The symbol's codewords laid with its function patterns, every mask scored by the library in
// total and rule by rule, and the mask the library applies.
void ScoreMasks(Explanation& explanation) {
    const int version = explanation.version;
    const int size = SymbolSize(version);
    CompleteDataCodewords(buffers.data, explanation.dataCodewords);
    buffers.codewords.count = explanation.codewords;
    std::memset(buffers.codewords.bytes, 0, sizeof buffers.codewords.bytes);
    BuildCodewordSequence(buffers.data.bytes, version, explanation.level, buffers.codewords, buffers.blockScratch);
    DrawFunctionPlanes(buffers.planes, version);
    PlaceCodewordBits(buffers.planes, buffers.codewords, size);
    std::int32_t totals[MASK_COUNT];
    PenaltyRules rules[MASK_COUNT];
    ScoreMaskCandidates(buffers.planes, size, explanation.level, totals);
    ScoreMaskCandidatesByRule(buffers.planes, size, explanation.level, rules);
    for (int k = 0; k < MASK_COUNT; ++k)
        explanation.masks[k] = {rules[k].runs, rules[k].blocks, rules[k].finders, rules[k].balance, totals[k]};
    explanation.mask = explanation.requestedMask >= 0 ? explanation.requestedMask
                                                      : ChooseMask(buffers.planes, size, explanation.level);
}

}  // namespace

// The version search runs last, so that its segments and stream are the ones the symbol holds.
Explanation ExplainEncoding(const PreparedText& text, int level, int version, bool strict, int mask) {
    Explanation explanation;
    explanation.text = text;
    explanation.level = level;
    explanation.requestedVersion = version;
    explanation.requestedMask = mask;
    const std::string& bytes = text.bytes;
    if (!TakesWhole(bytes, text.reading)) return explanation;
    // The reading the encode is given, through the same options.
    const TextReading reading = ReadingOfOptions(LibraryOptions(text.reading));
    explanation.designatorBits = DesignatorBits(reading);
    SearchGroups(bytes, reading, explanation);
    explanation.foundVersion = FindSmallestVersion(
        version, level, bytes.data(), static_cast<std::int32_t>(bytes.size()), reading, buffers.segments, buffers.data);
    if (explanation.foundVersion == 0) return explanation;
    explanation.segments = SpansOf(buffers.segments, explanation.foundVersion);
    explanation.dataBits = buffers.data.bitCount;
    explanation.version = DecideVersion(version, explanation.foundVersion, strict ? 0 : 1);
    if (explanation.version == 0) return explanation;
    const VersionRecord& record = VersionTable[explanation.version];
    explanation.codewords = record.codewordCount;
    explanation.dataCodewords = record.dataCodewordCount[level];
    for (const BlockGroup& group : {record.firstGroup[level], record.secondGroup[level]})
        if (group.blockCount > 0)
            explanation.blocks.push_back(
                {group.blockCount, group.dataCodewordsPerBlock, group.codewordsPerBlock - group.dataCodewordsPerBlock});
    ScoreMasks(explanation);
    return explanation;
}

}  // namespace zel::cli
