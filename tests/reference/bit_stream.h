#pragma once

#include <cstdint>

#include "data/bit_stream.h"
#include "data/segmentation.h"

// The stream writer field by field and the appender bit by bit, as the rules state them: slow,
// and kept only to check the library's writer against it.
namespace zel::reference {

std::int32_t AppendBits(std::uint8_t (&bytes)[DATA_BYTE_LIMIT], std::int32_t bitCount, std::int32_t value,
                        std::int32_t width);
bool WriteDataStream(const char* text, VersionGroup group, const SegmentTable& table, DataBitBuffer& data);

}  // namespace zel::reference
