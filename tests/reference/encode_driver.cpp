/*
 * Turns text or bytes into a finished symbol held in the caller's state. Arguments are checked
 * first, then a version search yields the segments and data bits, and the version finally used
 * sets the padding, the block interleaving and the matrix. Each step consumes what the previous
 * one left in the state, so their order is fixed.
 */
#include "reference/encode_driver.h"

#include <cstring>

#include "reference/bit_stream.h"
#include "reference/codeword_sequence.h"
#include "reference/function_patterns.h"
#include "reference/symbol_builder.h"
#include "reference/version_search.h"
#include "version_table.h"

namespace zel::reference {

namespace {

// 7089 digits fill version 40 at level L: 4 + 14 + 10 * 2363 bits of its 23648.
constexpr std::int32_t LONGEST_TEXT = 7089;

// Bytes before the NUL, counting no further than one past the longest text.
std::int32_t Measure(const char* text) {
    if (text == nullptr) return 0;
    std::int32_t length = 0;
    while (length <= LONGEST_TEXT && text[length] != '\0') ++length;
    // A longer text measures 7090, which EncodeBytes refuses as too long; a null or empty one
    // measures 0 and is refused too.
    return length;
}

}  // namespace

std::int32_t DecideVersion(std::int32_t requested, std::int32_t found, std::int32_t allowGrowth) {
    if (requested == 0) return found;
    // With 5 requested and 7 found, growth gives 7 and no growth gives 0.
    if (found <= requested) return requested;
    return allowGrowth != 0 ? found : 0;
}

bool EncodeSymbol(EncoderState& state, std::int32_t level, std::int32_t version, std::int32_t allowGrowth,
                  std::int32_t mask, const char* text) {
    return EncodeBytes(state, level, version, allowGrowth, mask, text, Measure(text), 0);
}

bool EncodeBytes(EncoderState& state, std::int32_t level, std::int32_t version, std::int32_t allowGrowth,
                 std::int32_t mask, const char* bytes, std::int32_t length, std::int32_t options) {
    state.level = level;
    state.mask = mask;
    if (level < 0 || level > 3 || version < 0 || version > 40 || mask < -1 || mask > 7) return false;
    if (options < 0 || options > 3) return false;
    if (bytes == nullptr || length < 1 || length > LONGEST_TEXT) return false;
    // Options 3 reads the same as 2.
    const TextReading reading = {options == 0, options >= 2};
    const std::int32_t found =
        FindSmallestVersion(version, level, bytes, length, reading, state.segments, state.dataBits);
    if (found == 0) return false;
    const std::int32_t used = reference::DecideVersion(version, found, allowGrowth);
    // The last failure exit: version, codewords, symbolSize and matrix are written only after it,
    // so the previous symbol's values survive.
    if (used == 0) return false;
    state.version = used;

    const VersionRecord& record = VersionTable[used];
    // The capacity is that of the version used, so a requested version larger than the found one
    // gets more padding.
    reference::CompleteDataCodewords(state.dataBits, record.dataCodewordCount[level]);
    state.codewords.count = record.codewordCount;
    std::memset(state.codewords.bytes, 0, sizeof state.codewords.bytes);
    reference::BuildCodewordSequence(used, level, state.dataBits.bytes, state.codewords.bytes);
    state.symbolSize = SideOf(used);
    // Replaces the requested mask stored at the start, which may be -1, with the one BuildMatrix
    // returns.
    state.mask = reference::BuildMatrix(state.matrix, state.codewords, used, level, mask);
    return true;
}

}  // namespace zel::reference
