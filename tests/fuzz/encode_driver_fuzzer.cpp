// The whole encode call against the plain encoder, which chains the plain forms alone: any
// arguments, in range or not, and any text. The data codewords, the codeword sequence, the
// symbol, its version, level and mask must be equal after every call, read straight from the
// encoder's state; calls follow one another in one process, so each also starts from whatever
// the last one left.
#include <cstring>
#include <string>

#include "ecc/version_table.h"
#include "fuzz_support.h"
#include "interface/encode_driver.h"
#include "interface/encoder_state.h"
#include "reference/encode_driver.h"
#include "symbol/module_matrix.h"

namespace {

using namespace zel;

reference::EncoderState plain;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const std::int32_t level = input.ConsumeIntegralInRange(-1, LEVEL_COUNT);
    const std::int32_t version = input.ConsumeIntegralInRange(-1, VERSION_MAX + 1);
    const std::int32_t mask = input.ConsumeIntegralInRange(MASK_AUTOMATIC - 1, MASK_COUNT);
    const std::int32_t allowGrowth = input.ConsumeIntegralInRange(-1, 2);
    const std::string text = input.ConsumeRemainingBytesAsString();

    const bool built = EncodeSymbol(level, version, allowGrowth, mask, text.c_str());
    const bool plainBuilt = reference::EncodeSymbol(plain, level, version, allowGrowth, mask, text.c_str());
    const EncoderState& state = encoderState;
    zelfuzz::CompareNumbers("the result", built, plainBuilt);
    zelfuzz::CompareNumbers("the level", state.level, plain.level);
    zelfuzz::CompareNumbers("the mask", state.mask, plain.mask);
    zelfuzz::CompareNumbers("the version", state.version, plain.version);
    if (built && plainBuilt) {
        const auto dataCount = static_cast<std::size_t>(VersionTable[plain.version].dataCodewordCount[plain.level]);
        zelfuzz::CompareBytes("the data codewords", state.dataBits.bytes, plain.dataBits.bytes, dataCount);
        zelfuzz::CompareNumbers("the codeword count", state.codewords.count, plain.codewords.count);
        zelfuzz::CompareBytes("the codeword sequence", state.codewords.bytes, plain.codewords.bytes,
                              static_cast<std::size_t>(plain.codewords.count));
    }
    zelfuzz::CompareNumbers("the symbol size", state.symbolSize, plain.symbolSize);
    zelfuzz::CompareBytes("the module matrix", &state.matrix[0][0], &plain.matrix[0][0], sizeof plain.matrix);
    return 0;
}
