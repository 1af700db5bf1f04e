#pragma once

#include <cstdint>

#include "data/bit_stream.h"
#include "data/segmentation.h"
#include "data/text_reading.h"

// The segmentation written step by step as the rules state it, every removal a block move of
// the rest of the table: slow, and kept only to check the library's segmentation against it. It
// shares the table type with the library and nothing else: the character classes, the Kanji test
// and the bit length of a segment are typed here again, on the plain stream's count widths.
namespace zel::reference {

void ClassifyRuns(const char* text, std::int32_t length, SegmentTable& table);
void MergeAlphanumericPass(VersionGroup group, SegmentTable& table);
void MergeBytePass(VersionGroup group, SegmentTable& table);
void SegmentText(const char* text, std::int32_t length, VersionGroup group, SegmentTable& table);

// The same, the text read as `reading` asks: without Kanji, a byte pair in the Kanji ranges is two
// bytes of the byte class. The designator changes no segment.
void ClassifyRuns(const char* text, std::int32_t length, const TextReading& reading, SegmentTable& table);
void SegmentText(const char* text, std::int32_t length, VersionGroup group, const TextReading& reading,
                 SegmentTable& table);

}  // namespace zel::reference
