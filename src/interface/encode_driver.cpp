#include "interface/encode_driver.h"

#include <cstring>

#include "data/version_search.h"
#include "ecc/codeword_sequence.h"
#include "ecc/version_table.h"
#include "interface/encoder_state.h"
#include "interface/text_length.h"
#include "symbol/masking.h"

namespace zel {

namespace {

constexpr std::int32_t TERMINATOR_BITS = 4;
constexpr std::uint8_t PAD_CODEWORDS[2] = {0xEC, 0x11};

// Out-of-range arguments fail the call before any table is indexed with them.
bool ArgumentsInRange(std::int32_t level, std::int32_t version, std::int32_t mask) {
    return level >= 0 && level < LEVEL_COUNT && version >= 0 && version <= VERSION_MAX && mask >= -1 &&
           mask <= 7;
}

}  // namespace

std::int32_t DecideVersion(std::int32_t requested, std::int32_t found, std::int32_t allowGrowth) {
    if (requested == 0) return found;
    if (found <= requested) return requested;
    return allowGrowth != 0 ? found : 0;
}

void CompleteDataCodewords(std::int32_t capacity) {
    DataBitBuffer& data = encoderState.dataBits;
    const std::int32_t room = 8 * capacity - data.bitCount;
    const std::int32_t terminator = room < TERMINATOR_BITS ? room : TERMINATOR_BITS;
    if (terminator > 0) data.bitCount = AppendBits(data.bitCount, 0, terminator);
    // Bits past the count are already 0: the stream writer cleared the buffer.
    const std::int32_t used = (data.bitCount + 7) / 8;
    for (std::int32_t i = used; i < capacity; ++i) data.bytes[i] = PAD_CODEWORDS[(i - used) % 2];
}

std::int32_t EncodeSymbol(std::int32_t level, std::int32_t version, std::int32_t allowGrowth,
                          std::int32_t mask, const char* text) {
    EncoderState& state = encoderState;
    state.level = level;
    state.mask = mask;
    if (!ArgumentsInRange(level, version, mask)) return 0;

    const std::int32_t length = TextLength(text, TEXT_LENGTH_LIMIT + 1);
    if (length == 0 || length > TEXT_LENGTH_LIMIT) return 0;

    const std::int32_t found = FindSmallestVersion(version, text, length);
    if (found == 0) return 0;
    const std::int32_t used = DecideVersion(version, found, allowGrowth);
    if (used == 0) return 0;
    state.version = used;

    const VersionRecord& record = VersionTable[used];
    CompleteDataCodewords(record.dataCodewordCount[level]);
    state.codewords.count = record.codewordCount;
    std::memset(state.codewords.bytes, 0, static_cast<std::size_t>(record.codewordCount));
    BuildCodewordSequence();

    state.symbolSize = 4 * used + 17;
    BuildMatrix();
    return 1;
}

}  // namespace zel
