#pragma once

#include <cstdint>

#include "data/bit_stream.h"
#include "data/segmentation.h"
#include "data/text_reading.h"

// The stream writer field by field, the appender bit by bit and the terminator and pad codewords
// step by step, as the rules state them: slow, and kept only to check the library's writer
// against it. They share the buffer and table types with the library and nothing else: the
// count-indicator widths, the alphanumeric values, the Kanji value and the pad codewords are
// typed here again.
namespace zel::reference {

// Bits of the count indicator of `mode` in a stream for versions 1-9 (group 0), 10-26 (1) or
// 27-40 (2).
std::int32_t CountIndicatorWidth(std::int32_t mode, VersionGroup group);

std::int32_t AppendBits(std::uint8_t (&bytes)[DATA_BYTE_LIMIT], std::int32_t bitCount, std::int32_t value,
                        std::int32_t width);
bool WriteDataStream(const char* text, VersionGroup group, const SegmentTable& table, DataBitBuffer& data);
// The same after the ECI designator of UTF-8 (0111, then 26 in eight bits) where `reading` asks
// for it.
bool WriteDataStream(const char* text, VersionGroup group, const TextReading& reading, const SegmentTable& table,
                     DataBitBuffer& data);
// A terminator of up to four 0 bits, 0 bits to the byte boundary, then 236 and 17 in turn up to
// `capacity` codewords; the stream is already in `data` and fits them.
void CompleteDataCodewords(DataBitBuffer& data, std::int32_t capacity);

}  // namespace zel::reference
