// The whole encode call against a slow encoder made only of the plain forms, chained by the
// driver's own steps: any arguments, in range or not, and any text. The symbol, its version,
// level and mask must be equal after every call, read straight from the encoder's state; calls
// follow one another in one process, so each also starts from whatever the last one left.
#include <array>
#include <cstring>
#include <string>

#include "data/bit_stream.h"
#include "data/segmentation.h"
#include "ecc/codeword_sequence.h"
#include "ecc/version_table.h"
#include "fuzz_support.h"
#include "interface/encode_driver.h"
#include "interface/encoder_state.h"
#include "reference/codeword_sequence.h"
#include "reference/mask_choice.h"
#include "reference/masking.h"
#include "reference/placement.h"
#include "reference/version_search.h"
#include "symbol/format_info.h"
#include "symbol/function_patterns.h"
#include "symbol/mask_choice.h"
#include "symbol/symbol_fixtures.h"

namespace {

using namespace zel;

// What the slow encoder keeps between calls, as the encoder state does.
struct SlowState {
    std::int32_t level, version, mask;
    ModuleMatrix matrix;
    SegmentTable segments;
    DataBitBuffer dataBits;
    CodewordSequence codewords;
};

SlowState slow;

// The mask of the lowest rule-by-rule score; the fast candidates' scores must be those too.
std::int32_t ChoosePlainMask(int size, std::int32_t level) {
    const std::array<std::int32_t, MASK_COUNT> plain = reference::ScoreMaskCandidates(slow.matrix, size, level);
    std::int32_t fast[MASK_COUNT];
    ScoreMaskCandidates(slow.matrix, size, level, fast);
    for (int k = 0; k < MASK_COUNT; ++k)
        zelfuzz::CompareNumbers("the score of a mask candidate", fast[k], plain[static_cast<std::size_t>(k)]);
    return test::FirstLowest(plain);
}

bool SlowEncode(std::int32_t level, std::int32_t version, std::int32_t allowGrowth, std::int32_t mask,
                const char* text) {
    slow.level = level;
    slow.mask = mask;
    if (level < 0 || level >= LEVEL_COUNT || version < 0 || version > VERSION_MAX || mask < MASK_AUTOMATIC ||
        mask >= MASK_COUNT)
        return false;
    const auto length = static_cast<std::int32_t>(strnlen(text, TEXT_LENGTH_LIMIT + 1));
    if (length == 0 || length > TEXT_LENGTH_LIMIT) return false;
    const std::int32_t found =
        reference::FindSmallestVersion(version, level, text, length, slow.segments, slow.dataBits);
    if (found == 0) return false;
    const std::int32_t used = DecideVersion(version, found, allowGrowth);
    if (used == 0) return false;
    slow.version = used;

    const VersionRecord& record = VersionTable[used];
    CompleteDataCodewords(slow.dataBits, record.dataCodewordCount[level]);
    slow.codewords.count = record.codewordCount;
    reference::BuildCodewordSequence(used, level, slow.dataBits.bytes, slow.codewords.bytes);

    const int size = SymbolSize(used);
    std::memset(slow.matrix, 0, sizeof slow.matrix);
    PlaceFunctionPatterns(slow.matrix, used);
    reference::PlaceDataModules(slow.matrix, slow.codewords, size);
    slow.mask = mask == MASK_AUTOMATIC ? ChoosePlainMask(size, level) : mask;
    DrawFormatBits(slow.matrix, size, level, slow.mask);
    reference::ApplyMaskAndCollapse(slow.matrix, size, slow.mask);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const std::int32_t level = input.ConsumeIntegralInRange(-1, LEVEL_COUNT);
    const std::int32_t version = input.ConsumeIntegralInRange(-1, VERSION_MAX + 1);
    const std::int32_t mask = input.ConsumeIntegralInRange(MASK_AUTOMATIC - 1, MASK_COUNT);
    const std::int32_t allowGrowth = input.ConsumeIntegralInRange(-1, 2);
    const std::string text = input.ConsumeRemainingBytesAsString();

    const bool built = EncodeSymbol(level, version, allowGrowth, mask, text.c_str());
    const bool slowBuilt = SlowEncode(level, version, allowGrowth, mask, text.c_str());
    const EncoderState& state = encoderState;
    zelfuzz::CompareNumbers("the result", built, slowBuilt);
    zelfuzz::CompareNumbers("the level", state.level, slow.level);
    zelfuzz::CompareNumbers("the mask", state.mask, slow.mask);
    zelfuzz::CompareNumbers("the version", state.version, slow.version);
    zelfuzz::CompareBytes("the module matrix", &state.matrix[0][0], &slow.matrix[0][0], sizeof slow.matrix);
    return 0;
}
