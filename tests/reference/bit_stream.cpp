/*
 * Writes segments as a QR Code bit stream, most significant bit first, then ends and pads it to a
 * symbol's data capacity. Each field goes through one appender that returns the new bit count, or
 * -1 once something does not fit. The stream must be written before it is completed, because
 * writing clears the buffer and completing relies on the zeros left after the last bit.
 */
#include "reference/bit_stream.h"

#include <cassert>
#include <cstring>
#include <string_view>

namespace zel::reference {

namespace {

constexpr std::string_view AlphanumericCharacters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";

std::int32_t Value(std::uint8_t character) {
    // The position in the list is the value: 'A' gives 10 and ':' gives 44. A character outside
    // the list would give -1, so segments must hold listed characters only.
    return static_cast<std::int32_t>(AlphanumericCharacters.find(static_cast<char>(character)));
}

// The lead byte counts from 81 or from C1 (the lead bytes E0 to EB), the trail byte from 40,
// and each lead byte spans 192 values.
std::int32_t Kanji(std::uint8_t lead, std::uint8_t trail) {
    const std::int32_t firstLead = lead <= 0x9F ? 0x81 : 0xC1;
    // Bytes 93 5F give 192 * 18 + 31 = 3487, and E4 AA give 192 * 35 + 106 = 6826; both fit in 13
    // bits.
    return 0xC0 * (lead - firstLead) + (trail - 0x40);
}

void Append(DataBitBuffer& data, std::int32_t value, std::int32_t width) {
    // A failed append stores -1 here, and AppendBits refuses that count from then on, so callers
    // can check once at the end.
    data.bitCount = AppendBits(data.bytes, data.bitCount, value, width);
}

void AppendPayload(DataBitBuffer& data, const std::uint8_t* c, std::uint8_t mode, std::int32_t n) {
    std::int32_t i = 0;
    if (mode == ModeNumeric) {
        // "12345" becomes 123 in ten bits, then 45 in seven.
        for (; i + 3 <= n; i += 3) Append(data, 100 * (c[i] - 48) + 10 * (c[i + 1] - 48) + (c[i + 2] - 48), 10);
        if (n - i == 2) Append(data, 10 * (c[i] - 48) + (c[i + 1] - 48), 7);
        if (n - i == 1) Append(data, c[i] - 48, 4);
    }
    if (mode == ModeAlphanumeric) {
        for (; i + 2 <= n; i += 2) Append(data, 45 * Value(c[i]) + Value(c[i + 1]), 11);
        if (i < n) Append(data, Value(c[i]), 6);
    }
    if (mode == ModeByte)
        for (; i < n; ++i) Append(data, c[i], 8);
    if (mode == ModeKanji)
        for (; i + 2 <= n; i += 2) Append(data, Kanji(c[i], c[i + 1]), 13);
}

}  // namespace

std::int32_t CountIndicatorWidth(std::int32_t mode, VersionGroup group) {
    // Rows: numeric, alphanumeric, byte, Kanji; columns: versions 1-9, 10-26, 27-40.
    static constexpr std::int32_t Widths[4][3] = {{10, 12, 14}, {9, 11, 13}, {8, 16, 16}, {8, 10, 12}};
    return Widths[mode][group];
}

std::int32_t AppendBits(std::uint8_t (&bytes)[DATA_BYTE_LIMIT], std::int32_t bitCount, std::int32_t value,
                        std::int32_t width) {
    // The width is checked before it is subtracted from the limit, and nothing is written unless
    // the whole field fits.
    if (bitCount == -1 || width < 0 || width > 16 || bitCount < 0 || bitCount > DATA_BIT_LIMIT - width) return -1;
    const std::int32_t bits = value & 0xFFFF;
    for (std::int32_t k = width - 1; k >= 0; --k) {
        const std::int32_t p = bitCount + (width - 1 - k);
        // Bits are only ever set, never cleared, so the buffer must be zero from bitCount on. With
        // bitCount 4 and width 8, the top bit lands in byte 0 under mask 0x08.
        if ((bits >> k) & 1) bytes[p / 8] |= static_cast<std::uint8_t>(1 << (7 - p % 8));
    }
    return bitCount + width;
}

bool WriteDataStream(const char* text, VersionGroup group, const SegmentTable& table, DataBitBuffer& data) {
    return reference::WriteDataStream(text, group, TextReading{true, false}, table, data);
}

bool WriteDataStream(const char* text, VersionGroup group, const TextReading& reading, const SegmentTable& table,
                     DataBitBuffer& data) {
    assert(text != nullptr && group >= 0 && group < VERSION_GROUP_COUNT);
    assert(table.count >= 1 && table.count <= SEGMENT_TABLE_SIZE);
    std::memset(&data, 0, sizeof data);
    if (reading.utf8Designator) {
        Append(data, 0b0111, 4);  // ECI
        Append(data, 26, 8);      // UTF-8
    }
    const auto* c = reinterpret_cast<const std::uint8_t*>(text);
    for (std::int32_t e = 0; e < table.count; ++e) {
        if (data.bitCount == -1) break;
        const std::uint8_t mode = table.modes[e];
        const std::int32_t n = table.lengths[e];
        Append(data, 1 << mode, 4);
        // Kanji segments are measured in bytes but counted in characters of two bytes each.
        Append(data, mode == ModeKanji ? n / 2 : n, CountIndicatorWidth(mode, group));
        AppendPayload(data, c, mode, n);
        c += n;
    }
    return data.bitCount != -1;
}

void CompleteDataCodewords(DataBitBuffer& data, std::int32_t capacity) {
    // Taken once, before the terminator moves bitCount, so only one of the two cases below
    // applies. With capacity 19 and 41 bits used, room is 111, the terminator ends at bit 45, and
    // pads fill bytes 6 to 18.
    const std::int32_t room = 8 * capacity - data.bitCount;
    if (room > 4) Append(data, 0, 4);
    if (room >= 1 && room <= 4) Append(data, 0, room);
    std::int32_t used = (data.bitCount + 7) / 8;
    for (bool first = true; used < capacity; ++used, first = !first) data.bytes[used] = first ? 236 : 17;
}

}  // namespace zel::reference
