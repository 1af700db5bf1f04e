// The version search, skipping a group whose capacity even the cheapest encoding of the text's
// characters passes, and classifying the text's runs once for the groups it builds; the plain
// search of tests/reference/version_search.cpp builds every group from the requested one up, and
// the tests compare the two.
#include "data/version_search.h"

#include <algorithm>
#include <array>
#include <cassert>

#include "data/segmentation.h"
#include "version_table.h"

namespace zel {

namespace {

// The fewest mode and count indicator bits of any stream for each group: one segment, of the mode
// with the narrowest count indicator.
constexpr auto ShortestHeaderBitsOfGroup = [] {
    std::array<std::int32_t, VERSION_GROUP_COUNT> bits{};
    for (VersionGroup group = 0; group < VERSION_GROUP_COUNT; ++group) {
        bits[group] = 4 + CountIndicatorWidths[0][group];
        for (int mode = 1; mode < 4; ++mode) bits[group] = std::min(bits[group], 4 + CountIndicatorWidths[mode][group]);
    }
    return bits;
}();

std::int32_t ShortestHeaderBits(VersionGroup group) { return ShortestHeaderBitsOfGroup[group]; }

// Whether a text of `length` bytes may fit `group`: not when even digits alone would pass its
// capacity, which decides many groups before the text is read.
bool LengthMayFit(VersionGroup group, std::int32_t level, std::int32_t length, std::int32_t designatorBits) {
    const std::int64_t digitsOnly =
        designatorBits + ShortestHeaderBits(group) + (10 * static_cast<std::int64_t>(length) + 2) / 3;
    return digitsOnly <= GroupCapacityBits(group, level);
}

}  // namespace

std::int32_t FirstFittingVersion(VersionGroup group, std::int32_t level, std::int32_t needed) {
    for (std::int32_t v = GroupFirstVersion[group]; v <= GroupLastVersion[group]; ++v)
        if (VersionTable[v].dataCodewordCount[level] >= needed) return v;
    return 0;
}

std::int32_t GroupCapacityBits(VersionGroup group, std::int32_t level) {
    return 8 * VersionTable[GroupLastVersion[group]].dataCodewordCount[level];
}

// A stream is only ever measured against the versions of the group it was built for. No stream
// has fewer bits than the characters at their cheapest after one mode indicator and the narrowest
// count indicator of the group, so a group that fails this bound is skipped, as it would fail
// after its build. The bound comes from the text's runs, which every group's build starts from:
// they are classified once, and again only after a build has merged them. The last group is always
// built, so that a text that fits nowhere leaves that group's attempt behind. A designator before
// the first segment comes on top of every bound.
std::int32_t FindSmallestVersion(std::int32_t version, std::int32_t level, const char* text, std::int32_t length,
                                 SegmentTable& table, DataBitBuffer& data) {
    return FindSmallestVersion(version, level, text, length, SHIFT_JIS_READING, table, data);
}

std::int32_t FindSmallestVersion(std::int32_t version, std::int32_t level, const char* text, std::int32_t length,
                                 const TextReading& reading, SegmentTable& table, DataBitBuffer& data) {
    assert(version >= 0 && version <= VERSION_MAX && level >= 0 && level < LEVEL_COUNT);
    assert(text != nullptr && length >= 1 && length <= TEXT_LENGTH_LIMIT);
    const std::int32_t designatorBits = DesignatorBits(reading);
    bool runsInTable = false;
    std::int32_t payloadBits = -1;  // from the runs, once they are classified
    for (VersionGroup group = VersionGroupOf(version); group < VERSION_GROUP_COUNT; ++group) {
        const bool lastGroup = group == VERSION_GROUP_COUNT - 1;
        if (!lastGroup && !LengthMayFit(group, level, length, designatorBits)) continue;
        if (!runsInTable) ClassifyRuns(text, length, reading, table);
        runsInTable = true;
        // No character costs more than eight bits at its cheapest, so a group that holds that many
        // needs no closer bound.
        const std::int32_t boundBase = designatorBits + ShortestHeaderBits(group);
        const bool boundPasses = boundBase + 8 * length <= GroupCapacityBits(group, level);
        if (!lastGroup && !boundPasses && payloadBits < 0) payloadBits = ShortestPayloadBits(table);
        if (!lastGroup && !boundPasses && boundBase + payloadBits > GroupCapacityBits(group, level)) continue;
        runsInTable = false;
        if (!BuildDataStreamFromRuns(text, group, reading, table, data)) continue;
        const std::int32_t needed = (data.bitCount + 7) / 8;
        const std::int32_t found = FirstFittingVersion(group, level, needed);
        if (found != 0) return found;
    }
    return 0;
}

}  // namespace zel
