#pragma once

#include <cstdint>

#include "data/bit_stream.h"
#include "data/segmentation.h"

// The segmentation written step by step as the rules state it, every removal a block move of
// the rest of the table: slow, and kept only to check the library's segmentation against it.
namespace zel::reference {

void ClassifyRuns(SegmentTable& table, const char* text, std::int32_t length);
void MergeAlphanumericPass(SegmentTable& table, VersionGroup group);
void MergeBytePass(SegmentTable& table, VersionGroup group);
void SegmentText(SegmentTable& table, const char* text, std::int32_t length, VersionGroup group);

}  // namespace zel::reference
