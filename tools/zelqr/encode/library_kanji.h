#pragma once

#include <cstdint>
#include <string>

#include "text/text_conversion.h"

namespace zel::cli {

// The library's rules for a text's bytes, asked of the encoder that zelqr holds, so that the text
// path and --explain decide by the rules the encode follows.

// Whether the library takes the bytes `lead` `trail` as one Kanji character.
bool IsKanjiPair(std::uint8_t lead, std::uint8_t trail);

// Whether the library takes `bytes` whole, read as `reading`: 1 to its limit of bytes, and no NUL
// for the six functions' reading, which stops there.
bool TakesWhole(const std::string& bytes, ByteReading reading);

}  // namespace zel::cli
