#include "data/bit_stream.h"

#include <array>
#include <cstring>

#include "interface/encoder_state.h"

namespace zel {

namespace {

constexpr std::array<std::int8_t, 256> MakeAlphanumericValues() {
    std::array<std::int8_t, 256> values{};
    for (std::int8_t& value : values) value = -1;
    for (int c = '0'; c <= '9'; ++c) values[c] = static_cast<std::int8_t>(c - '0');
    for (int c = 'A'; c <= 'Z'; ++c) values[c] = static_cast<std::int8_t>(c - 'A' + 10);
    constexpr char SYMBOLS[] = " $%*+-./:";
    for (int i = 0; SYMBOLS[i] != '\0'; ++i)
        values[static_cast<std::uint8_t>(SYMBOLS[i])] = static_cast<std::int8_t>(36 + i);
    return values;
}

constexpr std::array<std::int8_t, 256> ALPHANUMERIC_VALUES = MakeAlphanumericValues();

// Every field goes through the stored count, so a failed append stays failed.
void Append(std::int32_t value, std::int32_t width) {
    DataBitBuffer& data = encoderState.dataBits;
    data.bitCount = AppendBits(data.bitCount, value, width);
}

void AppendNumericPayload(const std::uint8_t* digits, std::int32_t length) {
    const auto digit = [digits](std::int32_t i) { return digits[i] - '0'; };
    std::int32_t i = 0;
    for (; i + 3 <= length; i += 3) Append(100 * digit(i) + 10 * digit(i + 1) + digit(i + 2), 10);
    if (length - i == 2) Append(10 * digit(i) + digit(i + 1), 7);
    if (length - i == 1) Append(digit(i), 4);
}

void AppendAlphanumericPayload(const std::uint8_t* characters, std::int32_t length) {
    std::int32_t i = 0;
    for (; i + 2 <= length; i += 2)
        Append(45 * AlphanumericValue(characters[i]) + AlphanumericValue(characters[i + 1]), 11);
    if (i < length) Append(AlphanumericValue(characters[i]), 6);
}

void AppendKanjiPayload(const std::uint8_t* characters, std::int32_t length) {
    for (std::int32_t i = 0; i + 2 <= length; i += 2)
        Append(KanjiValue(characters[i], characters[i + 1]), 13);
}

void AppendSegment(const std::uint8_t* bytes, std::uint8_t mode, std::int32_t length,
                   VersionGroup group) {
    Append(1 << mode, 4);  // mode indicators 0001, 0010, 0100, 1000
    Append(mode == ModeKanji ? length / 2 : length, CountIndicatorWidths[mode][group]);
    if (mode == ModeNumeric) AppendNumericPayload(bytes, length);
    if (mode == ModeAlphanumeric) AppendAlphanumericPayload(bytes, length);
    if (mode == ModeByte)
        for (std::int32_t i = 0; i < length; ++i) Append(bytes[i], 8);
    if (mode == ModeKanji) AppendKanjiPayload(bytes, length);
}

}  // namespace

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

std::int32_t AlphanumericValue(std::uint8_t byte) { return ALPHANUMERIC_VALUES[byte]; }

std::int32_t KanjiValue(std::uint8_t lead, std::uint8_t trail) {
    std::int32_t w = 256 * lead + trail;
    w -= (w >= 0x8140 && w <= 0x9FFC) ? 0x8140 : 0xC140;
    return (w / 256) * 192 + w % 256;
}

std::int32_t WriteDataStream(const char* text, VersionGroup group) {
    DataBitBuffer& data = encoderState.dataBits;
    std::memset(&data, 0, sizeof data);
    const SegmentTable& table = encoderState.segments;
    // An empty table describes no text, so there is no stream to report as written.
    if (text == nullptr || group < 0 || group >= VERSION_GROUP_COUNT || table.count < 1 ||
        table.count > SEGMENT_TABLE_SIZE) {
        data.bitCount = -1;
        return 0;
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
    for (std::int32_t e = 0; e < table.count && data.bitCount != -1; ++e) {
        AppendSegment(bytes, table.modes[e], table.lengths[e], group);
        bytes += table.lengths[e];
    }
    return data.bitCount != -1 ? 1 : 0;
}

}  // namespace zel
