// The whole encode call against the plain encoder, which chains the plain forms alone: any
// arguments, in range or not, and any text. The data codewords, the codeword sequence, the
// symbol, its version, level and mask must be equal after every call, read straight from the
// encoder's state; calls follow one another in one process, so each also starts from whatever
// the last one left. Besides the fuzzer's own bytes, a text may be made from a few of them: one
// of a single mode at a capacity edge of some version (the most characters it holds, give or take
// two), or a pattern repeated to any length up to past the longest text.
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "interface/encode_driver.h"
#include "interface/encoder_state.h"
#include "reference/encode_driver.h"
#include "support/mode_capacity.h"
#include "symbol/module_matrix.h"
#include "version_table.h"

namespace {

using namespace zel;
using namespace zel::test;

reference::EncoderState plain;

enum TextKind { RAW_TEXT, CAPACITY_EDGE, REPEATED_PATTERN, TEXT_KINDS };

// Characters of one mode, as many as `version` holds at `level`, give or take two; the
// fuzzer's bytes pick the characters.
std::string CapacityEdgeText(FuzzedDataProvider& input, std::int32_t level) {
    const int mode = input.ConsumeIntegralInRange(0, CAPACITY_MODE_COUNT - 1);
    const std::int32_t version = input.ConsumeIntegralInRange(VERSION_MIN, VERSION_MAX);
    const int delta = input.ConsumeIntegralInRange(-2, 2);
    const std::string seeds = input.ConsumeRemainingBytesAsString();
    const int capacity = ModeCapacity(mode, version, level >= 0 && level < LEVEL_COUNT ? level : 0);
    std::string text;
    for (int i = 0; i < capacity + delta || i == 0; ++i) {
        const auto n = seeds.size();
        const unsigned seed = n == 0 ? i : static_cast<unsigned char>(seeds[i % n]) * 257u + i / n;
        text += ModeCharacter(mode, seed);
    }
    return text;
}

std::string RepeatedPattern(FuzzedDataProvider& input) {
    const auto length = input.ConsumeIntegralInRange<std::size_t>(1, 7200);
    const std::string pattern = input.ConsumeRemainingBytesAsString();
    std::string text;
    while (!pattern.empty() && text.size() < length) text += pattern;
    return text.substr(0, length);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const std::int32_t level = input.ConsumeIntegralInRange(-1, LEVEL_COUNT);
    const std::int32_t version = input.ConsumeIntegralInRange(-1, VERSION_MAX + 1);
    const std::int32_t mask = input.ConsumeIntegralInRange(MASK_AUTOMATIC - 1, MASK_COUNT);
    const std::int32_t allowGrowth = input.ConsumeIntegralInRange(-1, 2);
    const int kind = input.ConsumeIntegralInRange(0, TEXT_KINDS - 1);
    const std::string text = kind == CAPACITY_EDGE      ? CapacityEdgeText(input, level)
                             : kind == REPEATED_PATTERN ? RepeatedPattern(input)
                                                        : input.ConsumeRemainingBytesAsString();

    const bool built = EncodeSymbol(level, version, allowGrowth, mask, text.c_str());
    const bool plainBuilt = reference::EncodeSymbol(plain, level, version, allowGrowth, mask, text.c_str());
    const EncoderState& state = encoderState;
    zel::test::CompareNumbers("the result", built, plainBuilt);
    zel::test::CompareNumbers("the level", state.level, plain.level);
    zel::test::CompareNumbers("the mask", state.mask, plain.mask);
    zel::test::CompareNumbers("the version", state.version, plain.version);
    if (built && plainBuilt) {
        const auto dataCount = static_cast<std::size_t>(VersionTable[plain.version].dataCodewordCount[plain.level]);
        zel::test::CompareBytes("the data codewords", state.dataBits.bytes, plain.dataBits.bytes, dataCount);
        zel::test::CompareNumbers("the codeword count", state.codewords.count, plain.codewords.count);
        zel::test::CompareBytes("the codeword sequence", state.codewords.bytes, plain.codewords.bytes,
                                static_cast<std::size_t>(plain.codewords.count));
    }
    zel::test::CompareNumbers("the symbol size", state.symbolSize, plain.symbolSize);
    zel::test::CompareBytes("the module matrix", &state.matrix[0][0], &plain.matrix[0][0], sizeof plain.matrix);
    return 0;
}
