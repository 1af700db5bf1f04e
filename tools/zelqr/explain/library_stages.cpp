#include "explain/library_stages.h"

#include <cstring>

#include "data/bit_stream.h"
#include "data/segmentation.h"
#include "data/version_search.h"
#include "ecc/codeword_sequence.h"
#include "ecc/version_table.h"
#include "interface/encode_driver.h"
#include "symbol/function_patterns.h"
#include "symbol/mask_choice.h"
#include "symbol/module_lines.h"
#include "symbol/placement.h"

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

bool Takeable(const std::string& bytes) {
    return !bytes.empty() && bytes.size() <= static_cast<std::size_t>(TEXT_LENGTH_LIMIT) &&
           bytes.find('\0') == std::string::npos;
}

int GroupOf(int version) {
    int group = 0;
    while (group + 1 < VERSION_GROUP_COUNT && version >= GroupFirstVersion[group + 1]) ++group;
    return group;
}

std::vector<SegmentSpan> SpansOf(const SegmentTable& table, int version) {
    std::vector<SegmentSpan> spans;
    int offset = 0;
    for (int i = 0; i < table.count; ++i) {
        const int mode = table.modes[i];
        const int length = table.lengths[i];
        spans.push_back({mode, offset, length, SegmentBitLength(mode, length, GroupOf(version))});
        offset += length;
    }
    return spans;
}

void SearchGroups(const std::string& bytes, Explanation& explanation) {
    const auto length = static_cast<std::int32_t>(bytes.size());
    for (int group = GroupOf(explanation.requestedVersion); group < VERSION_GROUP_COUNT; ++group) {
        GroupAttempt attempt{GroupFirstVersion[group],
                             GroupLastVersion[group],
                             -1,
                             0,
                             8 * VersionTable[GroupLastVersion[group]].dataCodewordCount[explanation.level],
                             0};
        if (BuildDataStream(bytes.data(), length, group, buffers.segments, buffers.data)) {
            attempt.streamBits = buffers.data.bitCount;
            const int needed = (attempt.streamBits + 7) / 8;
            for (int v = attempt.firstVersion; v <= attempt.lastVersion && attempt.smallestVersion == 0; ++v)
                if (VersionTable[v].dataCodewordCount[explanation.level] >= needed) attempt.smallestVersion = v;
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

std::vector<SegmentSpan> LibrarySegments(const std::string& bytes, int level, int version) {
    if (!Takeable(bytes)) return {};
    const int found = FindSmallestVersion(version, level, bytes.data(), static_cast<std::int32_t>(bytes.size()),
                                          buffers.segments, buffers.data);
    return found == 0 ? std::vector<SegmentSpan>{} : SpansOf(buffers.segments, found);
}

bool HasKanjiSegment(const std::vector<SegmentSpan>& segments) {
    for (const SegmentSpan& segment : segments)
        if (segment.mode == ModeKanji) return true;
    return false;
}

// The version search runs last, so that its segments and stream are the ones the symbol holds.
Explanation ExplainEncoding(const std::string& bytes, int level, int version, bool strict, int mask) {
    Explanation explanation;
    explanation.level = level;
    explanation.requestedVersion = version;
    explanation.requestedMask = mask;
    if (!Takeable(bytes)) return explanation;
    SearchGroups(bytes, explanation);
    explanation.foundVersion = FindSmallestVersion(
        version, level, bytes.data(), static_cast<std::int32_t>(bytes.size()), buffers.segments, buffers.data);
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
