#pragma once

#include <cstdint>
#include <string>

namespace zel::test {

// The kinds of text every version, level and mask is tried with.
enum TextKind {
    KindDigits,
    KindAlphanumeric,
    KindBytes,
    KindKanji,
    KindMixedAlphanumericPass,
    KindMixedBytePass,
    KindMixedKanji,
};

inline constexpr int TEXT_KIND_COUNT = 7;

const char* TextKindName(int kind);

// A text of `kind` filling about `percent` of the symbol of `version` at `level`,
// its content varied by both; never empty and never holding a 0 byte.
std::string MakeCaseText(int kind, int version, int level, int percent);

// `count` characters of exactly one mode (CapacityMode numbering), so that the whole
// text is one segment of that mode; Kanji texts begin with 8140 9FFC E040 EBBF.
std::string MakeModeText(int mode, int count, std::uint64_t seed);

// Digits and capitals alternating, 0A1B2C...: every character its own run.
std::string MakeAlternatingText(int count);

// Hexadecimal bytes, for messages.
std::string HexBytes(const std::string& bytes, std::size_t from, std::size_t count);

}  // namespace zel::test
