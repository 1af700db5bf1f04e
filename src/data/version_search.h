#pragma once

#include <cstdint>

#include "data/bit_stream.h"
#include "data/segmentation.h"
#include "data/text_reading.h"

namespace zel {

// The first version of `group` whose data codewords at `level` hold `needed` bytes, or 0.
std::int32_t FirstFittingVersion(VersionGroup group, std::int32_t level, std::int32_t needed);

// Data bits of the largest version of `group` at `level`.
std::int32_t GroupCapacityBits(VersionGroup group, std::int32_t level);

// Smallest version, from the group of `version` upwards, that holds the text at `level`;
// leaves the segments and the stream built for its group in `table` and `data`. 0 when the
// text fits no version. The text holds 1 to TEXT_LENGTH_LIMIT bytes.
std::int32_t FindSmallestVersion(std::int32_t version, std::int32_t level, const char* text, std::int32_t length,
                                 SegmentTable& table, DataBitBuffer& data);

// FindSmallestVersion for the text as `reading` reads it: its runs, and its designator counted
// against every capacity.
std::int32_t FindSmallestVersion(std::int32_t version, std::int32_t level, const char* text, std::int32_t length,
                                 const TextReading& reading, SegmentTable& table, DataBitBuffer& data);

}  // namespace zel
