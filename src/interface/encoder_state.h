#pragma once

#include <cstdint>

#include "data/bit_stream.h"
#include "data/segmentation.h"
#include "ecc/codeword_sequence.h"
#include "symbol/module_matrix.h"

namespace zel {

// Everything the library keeps: zero at load, fixed sizes for version 40, never on the heap.
struct EncoderState {
    std::int32_t level;       // 0 = L, 1 = M, 2 = Q, 3 = H, of the latest encode call
    std::int32_t version;     // of the symbol in matrix, 0 before the first one
    std::int32_t mask;        // requested mask during a call, applied mask after a build
    std::int32_t symbolSize;  // 4 * version + 17, 0 before the first symbol
    ModuleMatrix matrix;
    DataBitBuffer dataBits;
    SegmentTable segments;
    CodewordSequence codewords;
    std::uint8_t blockScratch[BLOCK_LIMIT];
};

extern EncoderState encoderState;

}  // namespace zel
