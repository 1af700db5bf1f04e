#pragma once

#include <cstdint>

#include "data/text_reading.h"

namespace zel {

// Runs one encoding from text to finished matrix in the encoder state; true when a symbol was
// built. Arguments outside their ranges fail the call before any table is indexed with them.
bool EncodeSymbol(std::int32_t level, std::int32_t version, std::int32_t allowGrowth, std::int32_t mask,
                  const char* text);

// EncodeSymbol for `length` bytes (NUL bytes among them) read as the ZELQR_ options ask; unknown
// option bits fail the call as an argument out of range does.
bool EncodeBytesSymbol(std::int32_t level, std::int32_t version, std::int32_t allowGrowth, std::int32_t mask,
                       const char* bytes, std::int32_t length, std::int32_t options);

// How the extension's ZELQR_ options read a text; the designator implies no Kanji. Bits beyond
// the options are the caller's to refuse.
TextReading ReadingOfOptions(std::int32_t options);

// The version the symbol gets from the requested and the found one; 0 when the
// requested version is too small and may not grow.
std::int32_t DecideVersion(std::int32_t requested, std::int32_t found, std::int32_t allowGrowth);

}  // namespace zel
