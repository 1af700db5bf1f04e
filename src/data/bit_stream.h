#pragma once

#include <cstdint>

#include "data/data_words.h"
#include "data/text_reading.h"

namespace zel {

struct DataBitBuffer {
    std::int32_t bitCount;  // bits written, or -1 once an append did not fit
    std::uint8_t bytes[DATA_BYTE_LIMIT];
};

// Appends the low `width` (0 to 16) bits of `value` to `bytes` after `bitCount` and returns the
// new count, or -1 (and writes nothing) when they would pass DATA_BIT_LIMIT, bitCount is -1 or the
// width is outside 0 to 16.
std::int32_t AppendBits(std::uint8_t (&bytes)[DATA_BYTE_LIMIT], std::int32_t bitCount, std::int32_t value,
                        std::int32_t width);

// Writes the stream of `table`'s segments of `text` for `group` to `data`, read as `reading` says,
// the UTF-8 designator before the first segment where it asks for it; true when it fitted, false
// (with a bit count of -1, the bytes as they were) when not. The bits past the stream in its last
// byte are 0; the bytes after that byte are left as they were. The table holds at least one
// segment.
bool WriteDataStream(const char* text, VersionGroup group, const TextReading& reading, const SegmentTable& table,
                     DataBitBuffer& data);

// How WriteDataStream shifts a long byte payload into place: eight bytes a step in a 64-bit word,
// or sixteen in an SSE2 vector (every x86-64 processor has it). Both write the same stream;
// WriteDataStream takes the vectors where the build has them.
enum class StreamCode { WORDS, VECTORS_16 };

// Whether this build can run the code; WORDS always can.
bool StreamCodeAvailable(StreamCode code);
// WriteDataStream with an available code.
bool WriteDataStreamWith(StreamCode code, const char* text, VersionGroup group, const TextReading& reading,
                         const SegmentTable& table, DataBitBuffer& data);

// Adds the terminator and the pad codewords that fill `capacity` data codewords, which hold
// the stream already written, its last byte's bits past the stream 0.
void CompleteDataCodewords(DataBitBuffer& data, std::int32_t capacity);

// 13-bit value of the two-byte Kanji character `lead` `trail`.
std::int32_t KanjiValue(std::uint8_t lead, std::uint8_t trail);

}  // namespace zel
