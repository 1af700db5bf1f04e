#include "interface/encode_driver.h"

#include <cstring>

#include "data/bit_stream.h"
#include "data/version_search.h"
#include "ecc/codeword_sequence.h"
#include "interface/encoder_state.h"
#include "interface/text_length.h"
#include "symbol/module_matrix.h"
#include "symbol/symbol_builder.h"
#include "version_table.h"

namespace zel {

namespace {

bool ArgumentsInRange(std::int32_t level, std::int32_t version, std::int32_t mask) {
    return level >= 0 && level < LEVEL_COUNT && version >= 0 && version <= VERSION_MAX && mask >= MASK_AUTOMATIC &&
           mask < MASK_COUNT;
}

// Every cell outside the latest symbol is 0. BuildMatrix clears only its own square, so a smaller
// symbol than the one before clears what that one leaves outside it.
void ClearOutsideSquare(ModuleMatrix& matrix, int previousSize, int size) {
    for (int x = 0; x < previousSize; ++x) {
        const int from = x < size ? size : 0;
        if (from < previousSize) std::memset(matrix[x] + from, 0, static_cast<std::size_t>(previousSize - from));
    }
}

}  // namespace

std::int32_t DecideVersion(std::int32_t requested, std::int32_t found, std::int32_t allowGrowth) {
    if (requested == 0) return found;
    if (found <= requested) return requested;
    return allowGrowth != 0 ? found : 0;
}

// The level and the requested mask are stored before any check, so a failed call reports them.
// Every failure comes before the version is stored; from there on the call cannot fail.
bool EncodeSymbol(std::int32_t level, std::int32_t version, std::int32_t allowGrowth, std::int32_t mask,
                  const char* text) {
    EncoderState& state = encoderState;
    state.level = level;
    state.mask = mask;
    if (!ArgumentsInRange(level, version, mask)) return false;

    const std::int32_t length = TextLength(text, TEXT_LENGTH_LIMIT + 1);
    if (length == 0 || length > TEXT_LENGTH_LIMIT) return false;

    const std::int32_t found = FindSmallestVersion(version, level, text, length, state.segments, state.dataBits);
    if (found == 0) return false;
    const std::int32_t used = DecideVersion(version, found, allowGrowth);
    if (used == 0) return false;
    state.version = used;

    const VersionRecord& record = VersionTable[used];
    CompleteDataCodewords(state.dataBits, record.dataCodewordCount[level]);
    state.codewords.count = record.codewordCount;
    std::memset(state.codewords.bytes, 0, static_cast<std::size_t>(record.codewordCount));
    BuildCodewordSequence(state.dataBits.bytes, used, level, state.codewords, state.blockScratch);

    ClearOutsideSquare(state.matrix, state.symbolSize, SymbolSize(used));
    state.symbolSize = SymbolSize(used);
    state.mask = BuildMatrix(state.matrix, state.codewords, used, level, mask);
    return true;
}

}  // namespace zel
