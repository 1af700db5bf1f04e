// The version search, skipping a group whose capacity even the cheapest encoding of the text's
// characters passes; the plain search of tests/reference/version_search.cpp builds every group
// from the requested one up, and the tests compare the two.
#include "data/version_search.h"

#include <algorithm>
#include <cassert>

#include "data/segmentation.h"
#include "ecc/version_table.h"

namespace zel {

namespace {

VersionGroup StartingGroup(std::int32_t version) {
    if (version >= GroupFirstVersion[2]) return 2;
    return version >= GroupFirstVersion[1] ? 1 : 0;
}

// First version of `group` whose data codewords at `level` hold `needed` bytes, or 0.
std::int32_t FirstFittingVersion(VersionGroup group, std::int32_t level, std::int32_t needed) {
    for (std::int32_t v = GroupFirstVersion[group]; v <= GroupLastVersion[group]; ++v)
        if (VersionTable[v].dataCodewordCount[level] >= needed) return v;
    return 0;
}

// Bits of the largest version of `group` at `level`.
std::int32_t GroupCapacityBits(VersionGroup group, std::int32_t level) {
    return 8 * VersionTable[GroupLastVersion[group]].dataCodewordCount[level];
}

// Whether the text may fit `group`: no stream has fewer bits than the characters at their
// cheapest after one mode indicator and the narrowest count indicator of the group, so a group
// that fails this would fail after its build. The length alone, at the price of digits, often
// decides it before the text is read.
bool GroupMayHold(VersionGroup group, std::int32_t level, const char* text, std::int32_t length,
                  std::int32_t& payloadBits) {
    std::int32_t header = 4 + CountIndicatorWidths[0][group];
    for (int mode = 1; mode < 4; ++mode) header = std::min(header, 4 + CountIndicatorWidths[mode][group]);
    const std::int64_t digitsOnly = header + (10 * static_cast<std::int64_t>(length) + 2) / 3;
    if (digitsOnly > GroupCapacityBits(group, level)) return false;
    if (payloadBits < 0) payloadBits = ShortestPayloadBits(text, length);
    return header + payloadBits <= GroupCapacityBits(group, level);
}

}  // namespace

// A stream is only ever measured against the versions of the group it was built for. The last
// group is always built, so that a text that fits nowhere leaves that group's attempt behind.
std::int32_t FindSmallestVersion(std::int32_t version, std::int32_t level, const char* text, std::int32_t length,
                                 SegmentTable& table, DataBitBuffer& data) {
    assert(version >= 0 && version <= VERSION_MAX && level >= 0 && level < LEVEL_COUNT);
    assert(text != nullptr && length >= 1 && length <= TEXT_LENGTH_LIMIT);
    std::int32_t payloadBits = -1;  // read from the text only when the length does not decide
    for (VersionGroup group = StartingGroup(version); group < VERSION_GROUP_COUNT; ++group) {
        if (group < VERSION_GROUP_COUNT - 1 && !GroupMayHold(group, level, text, length, payloadBits)) continue;
        if (!BuildDataStream(text, length, group, table, data)) continue;
        const std::int32_t needed = (data.bitCount + 7) / 8;
        const std::int32_t found = FirstFittingVersion(group, level, needed);
        if (found != 0) return found;
    }
    return 0;
}

}  // namespace zel
