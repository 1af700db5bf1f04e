#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "data/bit_stream.h"
#include "data/segmentation.h"

namespace zel::test {

inline constexpr char ModeLetters[] = "NABK";

// The segment table written the way the fixtures are: "N2 A2 K2 A1".
inline std::string DescribeSegments(const SegmentTable& table) {
    std::string description;
    for (int32_t e = 0; e < table.count; ++e) {
        if (e > 0) description += ' ';
        description += ModeLetters[table.modes[e] & 3];
        description += std::to_string(table.lengths[e]);
    }
    return description;
}

// Fills the segment table from a description such as "N4 A2 B2 K2".
inline void LoadSegments(const std::string& description, SegmentTable& table) {
    table.count = 0;
    std::istringstream words(description);
    std::string word;
    while (words >> word) {
        table.modes[table.count] = static_cast<uint8_t>(std::string(ModeLetters).find(word[0]));
        table.lengths[table.count] = std::stoi(word.substr(1));
        ++table.count;
    }
}

// The bytes that hold the stream's bits.
inline std::vector<uint8_t> StreamBytes(const DataBitBuffer& data) {
    return {data.bytes, data.bytes + (data.bitCount + 7) / 8};
}

inline int32_t TableBits(const SegmentTable& table, VersionGroup group) {
    int32_t bits = 0;
    for (int32_t e = 0; e < table.count; ++e) bits += SegmentBitLength(table.modes[e], table.lengths[e], group);
    return bits;
}

inline std::string Repeat(const std::string& unit, int32_t times) {
    std::string text;
    for (int32_t i = 0; i < times; ++i) text += unit;
    return text;
}

template <typename Sequence>
int32_t Length(const Sequence& sequence) {
    return static_cast<int32_t>(sequence.size());
}

}  // namespace zel::test
