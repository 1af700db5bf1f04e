#include "data/version_search.h"

#include "data/segmentation.h"
#include "ecc/version_table.h"
#include "interface/encoder_state.h"

namespace zel {

namespace {

constexpr std::int32_t GROUP_FIRST_VERSION[VERSION_GROUP_COUNT] = {1, 10, 27};
constexpr std::int32_t GROUP_LAST_VERSION[VERSION_GROUP_COUNT] = {9, 26, 40};

VersionGroup StartingGroup(std::int32_t version) {
    if (version >= GROUP_FIRST_VERSION[2]) return 2;
    return version >= GROUP_FIRST_VERSION[1] ? 1 : 0;
}

// First version of `group` whose data codewords at `level` hold `needed` bytes, or 0.
std::int32_t FirstFittingVersion(VersionGroup group, std::int32_t level, std::int32_t needed) {
    for (std::int32_t v = GROUP_FIRST_VERSION[group]; v <= GROUP_LAST_VERSION[group]; ++v)
        if (VersionTable[v].dataCodewordCount[level] >= needed) return v;
    return 0;
}

// Whether a text of `length` bytes may fit the largest version of `group`. No stream is shorter
// than one mode and count indicator (12 bits at least) and 10 bits for every three bytes, the
// price of digits, the cheapest characters; a group that fails this would fail after its build.
bool GroupMayHold(VersionGroup group, std::int32_t level, std::int32_t length) {
    const std::int64_t shortestBits = 12 + (10 * static_cast<std::int64_t>(length) + 2) / 3;
    return shortestBits <= 8 * VersionTable[GROUP_LAST_VERSION[group]].dataCodewordCount[level];
}

}  // namespace

// A stream is only ever measured against the versions of the group it was built for. The last
// group is always built, so that a text that fits nowhere leaves that group's attempt behind.
std::int32_t FindSmallestVersion(std::int32_t version, const char* text, std::int32_t length) {
    const std::int32_t level = encoderState.level;
    if (level < 0 || level >= LEVEL_COUNT) return 0;
    for (VersionGroup group = StartingGroup(version); group < VERSION_GROUP_COUNT; ++group) {
        if (group < VERSION_GROUP_COUNT - 1 && !GroupMayHold(group, level, length)) continue;
        if (BuildDataStream(text, length, group) == 0) continue;
        const std::int32_t needed = (encoderState.dataBits.bitCount + 7) / 8;
        const std::int32_t found = FirstFittingVersion(group, level, needed);
        if (found != 0) return found;
    }
    return 0;
}

}  // namespace zel
