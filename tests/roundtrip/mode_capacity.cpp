/*
 * Models how many characters of one mode fit a symbol: SegmentBits adds up a single segment,
 * ModeCapacity lengthens it until the version's data codewords are full, and
 * SmallestVersionHolding tries versions upwards with that.
 */
#include "mode_capacity.h"

#include "ecc/version_table.h"

namespace {

// Count-indicator widths for versions 1-9, 10-26 and 27-40.
constexpr int CountIndicatorBits[CAPACITY_MODE_COUNT][3] = {{10, 12, 14}, {9, 11, 13}, {8, 16, 16}, {8, 10, 12}};

int GroupOf(int version) { return version <= 9 ? 0 : version <= 26 ? 1 : 2; }

// Bits of the characters alone, without the header. Five digits are one group of three and a rest
// of two: 10 + 7 = 17.
int PayloadBits(int mode, int n) {
    switch (mode) {
        case CapacityNumeric:
            return 10 * (n / 3) + (n % 3 == 1 ? 4 : n % 3 == 2 ? 7 : 0);
        case CapacityAlphanumeric:
            return 11 * (n / 2) + 6 * (n % 2);
        case CapacityByte:
            return 8 * n;
        default:
            return 13 * n;
    }
}

}  // namespace

int SegmentBits(int mode, int characters, int version) {
    return 4 + CountIndicatorBits[mode][GroupOf(version)] + PayloadBits(mode, characters);
}

int ModeCapacity(int mode, int version, int level) {
    const int bits = 8 * zel::VersionTable[version].dataCodewordCount[level];
    // The count field caps the length too: 8 bits allow 255 characters.
    const int countLimit = (1 << CountIndicatorBits[mode][GroupOf(version)]) - 1;
    int n = 0;
    while (n < countLimit && SegmentBits(mode, n + 1, version) <= bits) ++n;
    return n;
}

int SmallestVersionHolding(int mode, int characters, int level, int fromVersion) {
    for (int version = fromVersion; version <= zel::VERSION_MAX; ++version) {
        if (ModeCapacity(mode, version, level) >= characters) return version;
    }
    return 0;
}
