#include "data/bit_stream.h"

#include "interface/encoder_state.h"

namespace zel {

std::int32_t AppendBits(std::int32_t bitCount, std::int32_t value, std::int32_t width) {
    if (bitCount < 0 || width < 0 || width > 16 || bitCount > DATA_BIT_LIMIT - width) return -1;
    std::uint8_t* bytes = encoderState.dataBits.bytes;
    const std::uint32_t bits = static_cast<std::uint32_t>(value) & 0xFFFFu;
    for (std::int32_t k = width - 1; k >= 0; --k) {
        if (((bits >> k) & 1u) == 0) continue;  // the buffer already holds the 0 bits
        const std::int32_t p = bitCount + (width - 1 - k);
        bytes[p / 8] |= static_cast<std::uint8_t>(0x80u >> (p % 8));
    }
    return bitCount + width;
}

}  // namespace zel
