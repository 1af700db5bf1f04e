#pragma once

#include <cstdint>

#include "data/bit_stream.h"
#include "data/segmentation.h"
#include "ecc/codeword_sequence.h"
#include "symbol/module_matrix.h"

// The encode driver as the rules state it, chaining the plain forms only: the text measured, the
// plain version search, the version decided, the plain terminator and pad codewords, the plain
// blocks and interleaving and the plain symbol builder. It shares the state's types and the
// version table with the library and nothing else; the longest text is typed here again.
namespace zel::reference {

// What the plain encoder keeps between calls, as the library's encoder state does.
struct EncoderState {
    std::int32_t level, version, mask, symbolSize;
    ModuleMatrix matrix;
    SegmentTable segments;
    DataBitBuffer dataBits;
    CodewordSequence codewords;
};

// The found version when none was requested; the requested one when the found one is no larger;
// otherwise the found one if the version may grow, and 0 (failure) if not.
std::int32_t DecideVersion(std::int32_t requested, std::int32_t found, std::int32_t allowGrowth);

// Same contract as zel::EncodeSymbol, on `state`: the level and mask are stored first, arguments
// outside their ranges and texts that fit nothing fail, and a failure keeps the last symbol.
bool EncodeSymbol(EncoderState& state, std::int32_t level, std::int32_t version, std::int32_t allowGrowth,
                  std::int32_t mask, const char* text);

// Same contract as zel::EncodeBytesSymbol: `length` bytes, NUL bytes among them, and the options
// 1 (no Kanji) and 2 (the UTF-8 designator, no Kanji); any other bit, a null pointer or a length
// outside 1 to the longest text fails after the level and mask are stored.
bool EncodeBytes(EncoderState& state, std::int32_t level, std::int32_t version, std::int32_t allowGrowth,
                 std::int32_t mask, const char* bytes, std::int32_t length, std::int32_t options);

}  // namespace zel::reference
