#pragma once

#include <cstdint>

namespace zel {

// How the bytes of a text become a stream. The six-function encode reads them as code page 932
// text: a byte pair in the Shift JIS Kanji ranges is one Kanji character. UTF-8 text and binary data
// keep every byte out of Kanji segments, and UTF-8 text may open its stream with the ECI designator
// of UTF-8, so that readers which honour it show the bytes as UTF-8 whatever they would guess.
struct TextReading {
    bool kanji;           // Shift JIS Kanji pairs become Kanji characters
    bool utf8Designator;  // the stream opens with the ECI designator of UTF-8
};

inline constexpr TextReading SHIFT_JIS_READING = {true, false};

// The designator: the ECI mode indicator 0111, then assignment number 26 (UTF-8) in eight bits.
inline constexpr std::int32_t ECI_MODE_INDICATOR = 0b0111;
inline constexpr std::int32_t UTF8_ASSIGNMENT = 26;
inline constexpr std::int32_t UTF8_DESIGNATOR_BITS = 4 + 8;

// Bits the reading puts before the first segment.
constexpr std::int32_t DesignatorBits(const TextReading& reading) {
    return reading.utf8Designator ? UTF8_DESIGNATOR_BITS : 0;
}

}  // namespace zel
