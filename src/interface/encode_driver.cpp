#include "interface/encode_driver.h"

#include <cstring>

#include "QrEncoderDll.h"

#include "data/bit_stream.h"
#include "data/text_reading.h"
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

// Every option bit the extension knows; any other fails the call.
constexpr std::int32_t EXTENSION_OPTIONS = ZELQR_NO_KANJI | ZELQR_UTF8_ECI;

// From the version search on, for arguments in range and a text of 1 to TEXT_LENGTH_LIMIT bytes.
// Every failure comes before the version is stored; from there on the call cannot fail.
bool BuildSymbol(std::int32_t level, std::int32_t version, std::int32_t allowGrowth, std::int32_t mask,
                 const char* text, std::int32_t length, const TextReading& reading) {
    EncoderState& state = encoderState;
    const std::int32_t found =
        FindSmallestVersion(version, level, text, length, reading, state.segments, state.dataBits);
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

}  // namespace

TextReading ReadingOfOptions(std::int32_t options) {
    return {(options & EXTENSION_OPTIONS) == 0, (options & ZELQR_UTF8_ECI) != 0};
}

std::int32_t DecideVersion(std::int32_t requested, std::int32_t found, std::int32_t allowGrowth) {
    if (requested == 0) return found;
    if (found <= requested) return requested;
    return allowGrowth != 0 ? found : 0;
}

// The level and the requested mask are stored before any check, so a failed call reports them.
bool EncodeSymbol(std::int32_t level, std::int32_t version, std::int32_t allowGrowth, std::int32_t mask,
                  const char* text) {
    encoderState.level = level;
    encoderState.mask = mask;
    if (!ArgumentsInRange(level, version, mask)) return false;
    const std::int32_t length = TextLength(text, TEXT_LENGTH_LIMIT + 1);
    if (length == 0 || length > TEXT_LENGTH_LIMIT) return false;
    return BuildSymbol(level, version, allowGrowth, mask, text, length, SHIFT_JIS_READING);
}

bool EncodeBytesSymbol(std::int32_t level, std::int32_t version, std::int32_t allowGrowth, std::int32_t mask,
                       const char* bytes, std::int32_t length, std::int32_t options) {
    encoderState.level = level;
    encoderState.mask = mask;
    if (!ArgumentsInRange(level, version, mask) || (options & ~EXTENSION_OPTIONS) != 0) return false;
    if (bytes == nullptr || length < 1 || length > TEXT_LENGTH_LIMIT) return false;
    return BuildSymbol(level, version, allowGrowth, mask, bytes, length, ReadingOfOptions(options));
}

}  // namespace zel
