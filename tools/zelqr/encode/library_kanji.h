#pragma once

#include <cstdint>
#include <string>

namespace zel::cli {

// Where the library takes bytes as Kanji, asked of the encoder that zelqr holds, so that the text
// path decides by the rule the encode follows. Not for concurrent use: the question runs the
// version search on one static set of buffers.

// Whether the library takes the bytes `lead` `trail` as one Kanji character.
bool IsKanjiPair(std::uint8_t lead, std::uint8_t trail);

// Whether the library takes `bytes` whole: 1 to its limit of bytes and no NUL, where it stops.
bool TakesWhole(const std::string& bytes);

// Whether the library's segments of `bytes` at `level`, asked for `version` (0 for the smallest),
// hold a Kanji segment: those of its version search, which the symbol holds. False when the
// library does not take the bytes whole or no version holds them.
bool MakesKanjiSegment(const std::string& bytes, int level, int version);

}  // namespace zel::cli
