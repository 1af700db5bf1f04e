#pragma once

#include <cstdint>

#include "data/bit_stream.h"
#include "data/segmentation.h"

// The version search as the rules state it, on the plain segmentation and stream writer: every
// group from the requested one up is built, and its versions are tried from the group's first one.
// Only the version table's data capacities are shared with the library; the group bounds are typed
// here again, and no group is skipped on an estimate.
namespace zel::reference {

// Same contract as zel::FindSmallestVersion; a text that fits nowhere leaves the last group's
// attempt behind.
std::int32_t FindSmallestVersion(std::int32_t version, std::int32_t level, const char* text, std::int32_t length,
                                 SegmentTable& table, DataBitBuffer& data);
// The same for the text as `reading` reads it, on the plain segmentation and writer of that reading.
std::int32_t FindSmallestVersion(std::int32_t version, std::int32_t level, const char* text, std::int32_t length,
                                 const TextReading& reading, SegmentTable& table, DataBitBuffer& data);

}  // namespace zel::reference
