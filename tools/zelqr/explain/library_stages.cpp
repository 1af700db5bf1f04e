#include "explain/library_stages.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "data/bit_stream.h"
#include "data/segmentation.h"
#include "data/version_search.h"
#include "ecc/codeword_sequence.h"
#include "interface/encode_driver.h"
#include "symbol/format_info.h"
#include "symbol/function_patterns.h"
#include "symbol/mask_choice.h"
#include "symbol/module_lines.h"
#include "symbol/placement.h"
#include "symbol/version_info.h"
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

// Where each typed character starts in the library's bytes; empty where every byte is one.
std::vector<int> CharacterStarts(const PreparedText& text) {
    std::vector<int> starts;
    if (text.converted) {
        int offset = 0;
        for (const CharacterForm& form : text.forms) {
            starts.push_back(offset);
            offset += static_cast<int>(form.bytes.size());
        }
    } else if (text.reading == ByteReading::Utf8Designator ||
               (text.reading == ByteReading::NoKanji && text.unconvertible != 0)) {
        // Valid UTF-8: every byte that is not a continuation (10xxxxxx) starts a character.
        for (std::size_t i = 0; i < text.bytes.size(); ++i)
            if ((static_cast<unsigned char>(text.bytes[i]) & 0xC0) != 0x80) starts.push_back(static_cast<int>(i));
    }
    return starts;
}

// The typed character that holds byte `offset`.
int CharacterOf(const std::vector<int>& starts, int offset) {
    return static_cast<int>(std::upper_bound(starts.begin(), starts.end(), offset) - starts.begin()) - 1;
}

std::vector<SegmentSpan> SpansOf(const SegmentTable& table, int version, const PreparedText& text) {
    const std::vector<int> starts = CharacterStarts(text);
    std::vector<SegmentSpan> spans;
    int offset = 0;
    for (int i = 0; i < table.count; ++i) {
        const int mode = table.modes[i];
        const int length = table.lengths[i];
        SegmentSpan span{mode, offset, length, SegmentBitLength(mode, length, VersionGroupOf(version))};
        if (!starts.empty()) {
            span.firstCharacter = CharacterOf(starts, offset);
            span.characters = CharacterOf(starts, offset + length - 1) - span.firstCharacter + 1;
        }
        spans.push_back(span);
        offset += length;
    }
    return spans;
}

void SearchGroups(const std::string& bytes, const TextReading& reading, Explanation& explanation) {
    const auto length = static_cast<std::int32_t>(bytes.size());
    const int level = explanation.level;
    bool found = false;
    for (int group = VersionGroupOf(explanation.requestedVersion); group < VERSION_GROUP_COUNT; ++group) {
        GroupAttempt attempt{
            GroupFirstVersion[group], GroupLastVersion[group], !found, -1, 0, 0, GroupCapacityBits(group, level), 0};
        ClassifyRuns(bytes.data(), length, reading, buffers.segments);
        if (BuildDataStreamFromRuns(bytes.data(), group, reading, buffers.segments, buffers.data)) {
            attempt.streamBits = buffers.data.bitCount;
            attempt.smallestVersion = FirstFittingVersion(group, level, (attempt.streamBits + 7) / 8);
            if (attempt.smallestVersion != 0)
                attempt.smallestCapacity = VersionTable[attempt.smallestVersion].dataCodewordCount[level];
            if (attempt.smallestVersion > attempt.firstVersion)
                attempt.previousCapacity = VersionTable[attempt.smallestVersion - 1].dataCodewordCount[level];
        }
        found = found || attempt.smallestVersion != 0;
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

// Each block's codewords read from the sequence that the stages built, where it holds them: data
// codeword i of block b at i * blocks + b, the one more of a longer block after every block's
// shared ones, and error correction codeword j after all the data, at j * blocks + b.
void ReadBlocks(const VersionRecord& record, Explanation& explanation) {
    const BlockGroup& shorter = record.firstGroup[explanation.level];
    const int blockCount = shorter.blockCount + record.secondGroup[explanation.level].blockCount;
    const int shared = shorter.dataCodewordsPerBlock;
    const int eccCount = shorter.codewordsPerBlock - shared;
    const std::uint8_t* sequence = buffers.codewords.bytes;
    for (int b = 0; b < blockCount; ++b) {
        CodewordBlock block;
        for (int i = 0; i < shared; ++i) block.data.push_back(sequence[i * blockCount + b]);
        if (b >= shorter.blockCount) block.data.push_back(sequence[shared * blockCount + b - shorter.blockCount]);
        for (int j = 0; j < eccCount; ++j)
            block.ecc.push_back(sequence[explanation.dataCodewords + j * blockCount + b]);
        explanation.blockCodewords.push_back(block);
    }
    explanation.sequence.assign(sequence, sequence + explanation.codewords);
}

// The data cells that the sequence leaves over: the cells outside the function patterns, less
// eight for each codeword.
int RemainderBits(int version, int codewords) {
    const int size = SymbolSize(version);
    int functionCells = 0;
    for (int w = 0; w < ColumnLanesInUse(size); ++w)
        for (int x = 0; x < size; ++x) functionCells += std::popcount(buffers.planes.function.words[w][x]);
    return size * size - functionCells - 8 * codewords;
}

// Whether `text` fits at `level` in `version` or a smaller one, searched from `requested`.
bool FitsIn(const std::string& text, const TextReading& reading, int level, int requested, int version) {
    if (text.size() > static_cast<std::size_t>(TEXT_LENGTH_LIMIT)) return false;
    const int found = FindSmallestVersion(requested, level, text.data(), static_cast<std::int32_t>(text.size()),
                                          reading, buffers.segments, buffers.data);
    return found != 0 && found <= version;
}

// One character of each mode, as bytes that never end a Kanji pair (below 40), so that a lead byte
// at the text's end stays alone; the Kanji one is 亜.
constexpr const char* ModeSamples[4] = {"0", ":", "!", "\x88\x9f"};

// How many samples of `mode` can follow the text in the symbol's version: bisection keeps
// "`low` fit, `high` do not".
int RoomFor(int mode, const TextReading& reading, const Explanation& explanation) {
    const std::string sample = ModeSamples[mode];
    const std::string& bytes = explanation.text.bytes;
    int low = 0;
    int high = static_cast<int>((TEXT_LENGTH_LIMIT - bytes.size()) / sample.size()) + 1;
    while (high - low > 1) {
        const int middle = low + (high - low) / 2;
        std::string longer = bytes;
        for (int k = 0; k < middle; ++k) longer += sample;
        const bool fits = FitsIn(longer, reading, explanation.level, explanation.requestedVersion, explanation.version);
        (fits ? low : high) = middle;
    }
    return low;
}

// What more the symbol's version holds: characters of each of the text's modes after it, and
// the strongest level that still holds the text. Asked of the version search, after the stages
// that the symbol's numbers come from, whose buffers it takes.
void MeasureRoom(const TextReading& reading, Explanation& explanation) {
    for (const SegmentSpan& segment : explanation.segments) {
        const auto same = [&](const ModeRoom& room) { return room.mode == segment.mode; };
        if (std::none_of(explanation.room.begin(), explanation.room.end(), same))
            explanation.room.push_back({segment.mode, RoomFor(segment.mode, reading, explanation)});
    }
    explanation.highestLevel = explanation.level;
    for (int level = LEVEL_COUNT - 1; level > explanation.level; --level)
        if (FitsIn(explanation.text.bytes, reading, level, explanation.requestedVersion, explanation.version)) {
            explanation.highestLevel = level;
            break;
        }
}

// The segments of the stream last built, and its bits counted from them, as they are also when
// the stream passed the largest capacity.
void KeepSegments(int version, Explanation& explanation) {
    explanation.segments = SpansOf(buffers.segments, version, explanation.text);
    explanation.dataBits = explanation.designatorBits;
    for (const SegmentSpan& segment : explanation.segments) explanation.dataBits += segment.bits;
}

}  // namespace

// The version search runs after the groups are shown, so that its segments and stream are the
// ones the symbol holds.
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
    // The search builds the last group when no version holds the text, and leaves its segments.
    KeepSegments(explanation.foundVersion != 0 ? explanation.foundVersion : VERSION_MAX, explanation);
    if (explanation.foundVersion == 0) return explanation;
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
    ReadBlocks(record, explanation);
    explanation.remainderBits = RemainderBits(explanation.version, explanation.codewords);
    explanation.formatWord = FormatWords[level][explanation.mask];
    if (explanation.version >= FIRST_VERSION_WITH_INFORMATION)
        explanation.versionWord = VersionWord(explanation.version);
    MeasureRoom(reading, explanation);
    return explanation;
}

}  // namespace zel::cli
