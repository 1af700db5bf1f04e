#pragma once

#include <string>

namespace zel::test {

// The test's own model of how many characters of one mode a symbol holds, from the
// data codewords of the version table and the standard's bit lengths per mode.
enum CapacityMode { CapacityNumeric = 0, CapacityAlphanumeric = 1, CapacityByte = 2, CapacityKanji = 3 };

inline constexpr int CAPACITY_MODE_COUNT = 4;

// Bits of one segment of `characters` characters (Kanji characters, not bytes) in `version`.
int SegmentBits(int mode, int characters, int version);

// The most characters of `mode` that one segment can carry in `version` at `level`.
int ModeCapacity(int mode, int version, int level);

// The smallest version from `fromVersion` up that holds `characters`, 0 when none does.
int SmallestVersionHolding(int mode, int characters, int level, int fromVersion);

// The mode of a text whose characters are all of one class, so that it stays one segment, and
// its number of characters in `characters`; -1 for an empty text or one of mixed classes.
int SingleModeOf(const char* text, int length, int& characters);

// One character of `mode` picked by `seed`: a digit, an alphanumeric character that is no digit,
// a byte of no other class, or a two-byte Kanji character.
std::string ModeCharacter(int mode, unsigned seed);

}  // namespace zel::test
