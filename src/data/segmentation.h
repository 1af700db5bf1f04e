#pragma once

#include <cstdint>

#include "data/bit_stream.h"
#include "data/data_words.h"
#include "data/text_reading.h"

namespace zel {

// Bits a segment of `mode` and `length` bytes takes in a stream for `group`.
std::int32_t SegmentBitLength(std::int32_t mode, std::int32_t length, VersionGroup group);

// Whether the bytes `lead` `trail` form one Kanji character (8140 to 9FFC or E040 to EBBF).
bool IsKanjiPair(std::uint8_t lead, std::uint8_t trail);

// The three steps of the segmentation, in their order: one entry per run of one class of character
// (none for an empty text; at most SEGMENT_TABLE_SIZE bytes); numeric and alphanumeric
// neighbours joined where one alphanumeric segment is shorter; any two neighbours turned into
// one byte segment where that shortens the stream.
void ClassifyRuns(const char* text, std::int32_t length, SegmentTable& table);
void MergeAlphanumericPass(VersionGroup group, SegmentTable& table);
void MergeBytePass(VersionGroup group, SegmentTable& table);

// No segmentation spends fewer bits on the characters themselves than this, for the runs that
// ClassifyRuns left in `runs` of a text of at most TEXT_LENGTH_LIMIT bytes: each character costs at
// least what its cheapest mode charges (a digit 10/3 bits, an alphanumeric character 11/2, a Kanji
// character 13, any other byte 8). Mode and count indicators come on top.
std::int32_t ShortestPayloadBits(const SegmentTable& runs);

// The three steps of the segmentation, then WriteDataStream; true when the stream fitted.
bool BuildDataStream(const char* text, std::int32_t length, VersionGroup group, SegmentTable& table,
                     DataBitBuffer& data);

// BuildDataStream from the runs that ClassifyRuns left in `table`: the two merge passes and the
// writer.
bool BuildDataStreamFromRuns(const char* text, VersionGroup group, SegmentTable& table, DataBitBuffer& data);

// ClassifyRuns as `reading` reads the text: without Kanji, every byte is a digit, an alphanumeric
// character or a byte, and the passes over those three classes stay as they are.
void ClassifyRuns(const char* text, std::int32_t length, const TextReading& reading, SegmentTable& table);

// How ClassifyRuns reads the text: a 64-bit word of eight bytes at a time where a run goes on,
// else byte by byte; or a vector of 16 (SSE2) or 32 (AVX2) bytes at a time, each
// change of class found in masks of the whole block. The vectors are for x86-64; all four make
// the same table. ClassifyRuns takes the widest this processor runs.
#if defined(__GNUC__) && defined(__SSE2__)
#define ZEL_VECTOR_CLASSIFYING 1
#else
#define ZEL_VECTOR_CLASSIFYING 0
#endif

enum class ClassifyingCode { WORDS, VECTORS_16, VECTORS_32 };

// Whether this build and processor can run the code; WORDS always can.
bool ClassifyingCodeAvailable(ClassifyingCode code);
// ClassifyRuns with an available code.
void ClassifyRunsWith(ClassifyingCode code, const char* text, std::int32_t length, const TextReading& reading,
                      SegmentTable& table);

// BuildDataStreamFromRuns with the stream `reading` asks for (the designator before the first
// segment); the runs are those of the same reading.
bool BuildDataStreamFromRuns(const char* text, VersionGroup group, const TextReading& reading, SegmentTable& table,
                             DataBitBuffer& data);

}  // namespace zel
