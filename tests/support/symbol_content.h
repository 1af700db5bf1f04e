#pragma once

#include <cstdint>
#include <string>

namespace zel::test {

// Reads the last symbol back through the public queries and checks all of it against its own
// description: every function module from the plain module-by-module description, with the
// format word of `level` and the reported mask; then the data modules unmasked in the zigzag
// order, the blocks taken apart and each checked as a Reed-Solomon codeword, and the data
// codewords read as segments, which must give `text` back, followed by the terminator, zero
// bits to the byte boundary and the pad codewords 236 and 17 in turn. `options` are the ZELQR_
// options of zelQrEncoder_EncodeBytes the symbol was built with: with ZELQR_UTF8_ECI the stream
// must open with the ECI designator of UTF-8 and hold no other, and with either option no segment
// may be Kanji. Empty when all of it holds, otherwise the first thing that does not.
std::string CheckSymbolContent(std::int32_t level, const std::string& text, std::int32_t options = 0);

}  // namespace zel::test
