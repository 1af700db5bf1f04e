#pragma once

// The words that the data layer's stages share: the modes, the version groups and their
// count-indicator widths, the limits of a stream and of a text, the table of segments, and the
// values of the alphanumeric characters. The segmentation and the stream writer both build on
// them, and on nothing of each other's.

#include <array>
#include <cstdint>

namespace zel {

enum SegmentMode : std::uint8_t { ModeNumeric = 0, ModeAlphanumeric = 1, ModeByte = 2, ModeKanji = 3 };

// 0: versions 1 to 9, 1: 10 to 26, 2: 27 to 40. The group fixes the count-indicator widths.
using VersionGroup = int;
inline constexpr int VERSION_GROUP_COUNT = 3;

constexpr bool IsVersionGroup(VersionGroup group) { return group >= 0 && group < VERSION_GROUP_COUNT; }

// The first and the last version of each group.
inline constexpr std::int32_t GroupFirstVersion[VERSION_GROUP_COUNT] = {1, 10, 27};
inline constexpr std::int32_t GroupLastVersion[VERSION_GROUP_COUNT] = {9, 26, 40};

// The group that holds `version`; 0, the version left to the search, is in the first.
constexpr VersionGroup VersionGroupOf(std::int32_t version) {
    VersionGroup group = 0;
    while (group + 1 < VERSION_GROUP_COUNT && version >= GroupFirstVersion[group + 1]) ++group;
    return group;
}

// Data capacity in bits of version 40 at level L; no stream is ever longer.
inline constexpr int DATA_BIT_LIMIT = 23648;
inline constexpr int DATA_BYTE_LIMIT = DATA_BIT_LIMIT / 8;

// Count-indicator width by mode and version group.
inline constexpr std::int32_t CountIndicatorWidths[4][3] = {
    {10, 12, 14},  // numeric
    {9, 11, 13},   // alphanumeric
    {8, 16, 16},   // byte
    {8, 10, 12},   // Kanji
};

// Bits the characters of a segment of `mode` and `length` bytes take after its indicators:
// ten for three digits with 4 or 7 for the rest, eleven for two alphanumeric characters with 6
// for the last, eight per byte, thirteen per two-byte Kanji character. Lengths are never negative,
// and unsigned division needs no rounding toward zero.
constexpr std::int32_t PayloadBits(std::uint8_t mode, std::int32_t length) {
    const auto n = static_cast<std::uint32_t>(length);
    if (mode == ModeNumeric) return static_cast<std::int32_t>((10 * n + 2) / 3);
    if (mode == ModeAlphanumeric) return static_cast<std::int32_t>((11 * n + 1) / 2);
    return static_cast<std::int32_t>(mode == ModeByte ? 8 * n : 13 * (n / 2));
}

// The longest text that any symbol holds: digits, the cheapest characters, after one mode
// indicator and the widest numeric count indicator fill version 40 at level L (7089 of them).
inline constexpr std::int32_t TEXT_LENGTH_LIMIT = 3 * (DATA_BIT_LIMIT - 4 - CountIndicatorWidths[ModeNumeric][2]) / 10;

// One entry per run of the longest text that can fit a symbol: a text may have more runs than
// a symbol has data codewords and still fit.
inline constexpr int SEGMENT_TABLE_SIZE = TEXT_LENGTH_LIMIT;

struct SegmentTable {
    std::int32_t count;
    std::uint8_t modes[SEGMENT_TABLE_SIZE];
    std::int32_t lengths[SEGMENT_TABLE_SIZE];
};

// The 45 characters of the alphanumeric mode take the values 0 to 44 in this order.
constexpr std::array<std::int8_t, 256> MakeAlphanumericValues() {
    std::array<std::int8_t, 256> values{};
    for (std::int8_t& value : values) value = -1;
    for (int c = '0'; c <= '9'; ++c) values[c] = static_cast<std::int8_t>(c - '0');
    for (int c = 'A'; c <= 'Z'; ++c) values[c] = static_cast<std::int8_t>(c - 'A' + 10);
    constexpr char Symbols[] = " $%*+-./:";
    for (int i = 0; Symbols[i] != '\0'; ++i)
        values[static_cast<std::uint8_t>(Symbols[i])] = static_cast<std::int8_t>(36 + i);
    return values;
}

// The writer takes each character's value from it, and the segmentation builds its table of byte
// classes from it at compile time.
inline constexpr std::array<std::int8_t, 256> AlphanumericValues = MakeAlphanumericValues();

}  // namespace zel
