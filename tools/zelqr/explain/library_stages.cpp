#include "explain/library_stages.h"

#include <cstring>

#include "data/bit_stream.h"
#include "data/segmentation.h"
#include "data/version_search.h"
#include "ecc/codeword_sequence.h"
#include "ecc/version_table.h"
#include "interface/encode_driver.h"
#include "symbol/format_info.h"
#include "symbol/function_patterns.h"
#include "symbol/mask_choice.h"
#include "symbol/masking.h"
#include "symbol/module_matrix.h"
#include "symbol/placement.h"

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
    ModuleMatrix laid;   // function patterns and codewords, before any mask
    ModuleMatrix trial;  // one mask and its format information on the laid symbol
};

StageBuffers buffers;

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

// The rules' points on one line of `size` modules, dark(p) its colours, positions outside light:
// rule 1, a run of five or more of one colour scores its length less two; rule 3, the finder-like
// 1011101 with four light modules on one side or the other scores 40.
template <class Dark>
void LinePoints(Dark dark, int size, MaskScore& score) {
    const auto at = [&](int p) { return p >= 0 && p < size && dark(p); };
    for (int p = 0; p < size;) {
        int q = p + 1;
        while (q < size && dark(q) == dark(p)) ++q;
        if (q - p >= 5) score.runs += q - p - 2;
        p = q;
    }
    constexpr bool Finder[7] = {true, false, true, true, true, false, true};
    for (int p = 0; p + 7 <= size; ++p) {
        bool match = !at(p - 1) && !at(p + 7);
        for (int i = 0; i < 7 && match; ++i) match = at(p + i) == Finder[i];
        if (!match) continue;
        const bool lightBefore = !at(p - 2) && !at(p - 3) && !at(p - 4);
        const bool lightAfter = !at(p + 8) && !at(p + 9) && !at(p + 10);
        if (lightBefore || lightAfter) score.finders += 40;
    }
}

// The four rules one by one on the masked symbol: rule 2 scores 3 per 2 x 2 square of one colour,
// rule 4 ten per whole five percent that the light modules stray from half.
MaskScore ScoreByRule(const ModuleMatrix& matrix, int size) {
    MaskScore score{};
    const auto dark = [&](int x, int y) { return zel::IsDark(matrix[x][y]); };
    int light = 0;
    for (int i = 0; i < size; ++i) {
        LinePoints([&](int p) { return dark(i, p); }, size, score);
        LinePoints([&](int p) { return dark(p, i); }, size, score);
        for (int j = 0; j < size; ++j) {
            light += dark(i, j) ? 0 : 1;
            if (i + 1 < size && j + 1 < size && dark(i + 1, j) == dark(i, j) && dark(i, j + 1) == dark(i, j) &&
                dark(i + 1, j + 1) == dark(i, j))
                score.blocks += 3;
        }
    }
    const int percent = 100 * light / (size * size);
    score.balance = 10 * ((percent > 50 ? percent - 50 : 50 - percent) / 5);
    return score;
}

void SearchGroups(const std::string& bytes, const TextReading& reading, Explanation& explanation) {
    const auto length = static_cast<std::int32_t>(bytes.size());
    for (int group = GroupOf(explanation.requestedVersion); group < VERSION_GROUP_COUNT; ++group) {
        GroupAttempt attempt{GroupFirstVersion[group],
                             GroupLastVersion[group],
                             -1,
                             0,
                             8 * VersionTable[GroupLastVersion[group]].dataCodewordCount[explanation.level],
                             0};
        ClassifyRuns(bytes.data(), length, reading, buffers.segments);
        if (BuildDataStreamFromRuns(bytes.data(), group, reading, buffers.segments, buffers.data)) {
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

// The symbol's codewords laid with its function patterns, every mask scored by the library and
// by the rules, and the mask the library applies.
void ScoreMasks(Explanation& explanation) {
    const int version = explanation.version;
    const int size = SymbolSize(version);
    CompleteDataCodewords(buffers.data, explanation.dataCodewords);
    buffers.codewords.count = explanation.codewords;
    std::memset(buffers.codewords.bytes, 0, sizeof buffers.codewords.bytes);
    BuildCodewordSequence(buffers.data.bytes, version, explanation.level, buffers.codewords, buffers.blockScratch);
    std::memset(buffers.laid, 0, sizeof buffers.laid);
    PlaceFunctionPatterns(buffers.laid, version);
    PlaceDataModules(buffers.laid, buffers.codewords, size);
    std::int32_t totals[MASK_COUNT];
    ScoreMaskCandidates(buffers.laid, size, explanation.level, totals);
    std::memcpy(buffers.trial, buffers.laid, sizeof buffers.trial);
    for (int k = 0; k < MASK_COUNT; ++k) {
        ApplyMask(buffers.trial, size, k);
        DrawFormatBits(buffers.trial, size, explanation.level, k);
        explanation.masks[k] = ScoreByRule(buffers.trial, size);
        explanation.masks[k].total = totals[k];
    }
    explanation.mask =
        explanation.requestedMask >= 0 ? explanation.requestedMask : ChooseMask(buffers.laid, size, explanation.level);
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
