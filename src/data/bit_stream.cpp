#include "data/bit_stream.h"

#include <cstring>

#include "interface/encoder_state.h"

namespace zel {

namespace {

// Every field goes through the stored count, so a failed append stays failed.
void Append(std::int32_t value, std::int32_t width) {
    DataBitBuffer& data = encoderState.dataBits;
    data.bitCount = AppendBits(data.bitCount, value, width);
}

// Fields collected most significant bit first in a 64-bit accumulator and written out in whole
// bytes, for a payload already known to fit; the last byte written so far is taken in first.
struct FieldWriter {
    std::uint64_t pending;  // the low `count` bits are not yet written
    std::int32_t count;
    std::uint8_t* next;     // the byte that takes the first pending bit
};

FieldWriter StartFields() {
    DataBitBuffer& data = encoderState.dataBits;
    const std::int32_t used = data.bitCount % 8;
    std::uint8_t* next = data.bytes + data.bitCount / 8;
    return {used == 0 ? 0u : static_cast<std::uint64_t>(*next >> (8 - used)), used, next};
}

// Four bytes go out at a time, so at most 31 + 16 bits are ever pending.
void PutField(FieldWriter& writer, std::int32_t value, std::int32_t width) {
    writer.pending = (writer.pending << width) | (static_cast<std::uint32_t>(value) & ((1u << width) - 1u));
    writer.count += width;
    if (writer.count >= 32) {
        writer.count -= 32;
        const auto word = static_cast<std::uint32_t>(writer.pending >> writer.count);
        for (int b = 0; b < 4; ++b) writer.next[b] = static_cast<std::uint8_t>(word >> (24 - 8 * b));
        writer.next += 4;
    }
}

void FinishFields(FieldWriter& writer, std::int32_t payloadBits) {
    for (; writer.count >= 8; writer.count -= 8)
        *writer.next++ = static_cast<std::uint8_t>(writer.pending >> (writer.count - 8));
    if (writer.count > 0) *writer.next = static_cast<std::uint8_t>(writer.pending << (8 - writer.count));
    encoderState.dataBits.bitCount += payloadBits;
}

// `fields` hands each field of the payload to the `put` it is given: straight into the
// accumulator when the whole payload fits, otherwise to Append, which fails at the first field
// that does not, as single fields always have.
template <class Fields>
void AppendPayload(std::int32_t payloadBits, Fields fields) {
    DataBitBuffer& data = encoderState.dataBits;
    if (data.bitCount >= 0 && data.bitCount <= DATA_BIT_LIMIT - payloadBits) {
        FieldWriter writer = StartFields();
        fields([&writer](std::int32_t value, std::int32_t width) { PutField(writer, value, width); });
        FinishFields(writer, payloadBits);
    } else {
        fields([](std::int32_t value, std::int32_t width) { Append(value, width); });
    }
}

void AppendNumericPayload(const std::uint8_t* digits, std::int32_t length) {
    const auto digit = [digits](std::int32_t i) { return digits[i] - '0'; };
    AppendPayload(PayloadBits(ModeNumeric, length), [&](auto put) {
        std::int32_t i = 0;
        for (; i + 3 <= length; i += 3) put(100 * digit(i) + 10 * digit(i + 1) + digit(i + 2), 10);
        if (length - i == 2) put(10 * digit(i) + digit(i + 1), 7);
        if (length - i == 1) put(digit(i), 4);
    });
}

void AppendAlphanumericPayload(const std::uint8_t* characters, std::int32_t length) {
    AppendPayload(PayloadBits(ModeAlphanumeric, length), [&](auto put) {
        std::int32_t i = 0;
        for (; i + 2 <= length; i += 2)
            put(45 * AlphanumericValue(characters[i]) + AlphanumericValue(characters[i + 1]), 11);
        if (i < length) put(AlphanumericValue(characters[i]), 6);
    });
}

void AppendKanjiPayload(const std::uint8_t* characters, std::int32_t length) {
    AppendPayload(PayloadBits(ModeKanji, length), [&](auto put) {
        for (std::int32_t i = 0; i + 2 <= length; i += 2) put(KanjiValue(characters[i], characters[i + 1]), 13);
    });
}

// The bytes shifted into place in one pass rather than field by field. As with single fields, the
// first byte that does not fit and every byte after it are left out, and the stream fails.
void AppendBytePayload(const std::uint8_t* payload, std::int32_t length) {
    DataBitBuffer& data = encoderState.dataBits;
    if (data.bitCount < 0 || length < 1) return;
    const std::int32_t room = (DATA_BIT_LIMIT - data.bitCount) / 8;
    const std::int32_t fitting = length < room ? length : room;
    const std::int32_t shift = data.bitCount % 8;
    std::uint8_t* out = data.bytes + data.bitCount / 8;
    if (shift == 0) {
        for (std::int32_t i = 0; i < fitting; ++i) out[i] |= payload[i];
    } else {
        for (std::int32_t i = 0; i < fitting; ++i) {
            out[i] |= static_cast<std::uint8_t>(payload[i] >> shift);
            out[i + 1] |= static_cast<std::uint8_t>(payload[i] << (8 - shift));
        }
    }
    data.bitCount = fitting < length ? -1 : data.bitCount + 8 * length;
}

void AppendSegment(const std::uint8_t* bytes, std::uint8_t mode, std::int32_t length,
                   VersionGroup group) {
    Append(1 << mode, 4);  // mode indicators 0001, 0010, 0100, 1000
    Append(mode == ModeKanji ? length / 2 : length, CountIndicatorWidths[mode][group]);
    if (mode == ModeNumeric) AppendNumericPayload(bytes, length);
    if (mode == ModeAlphanumeric) AppendAlphanumericPayload(bytes, length);
    if (mode == ModeByte) AppendBytePayload(bytes, length);
    if (mode == ModeKanji) AppendKanjiPayload(bytes, length);
}

}  // namespace

std::int32_t AppendBits(std::int32_t bitCount, std::int32_t value, std::int32_t width) {
    if (bitCount < 0 || width < 0 || width > 16 || bitCount > DATA_BIT_LIMIT - width) return -1;
    if (width == 0) return bitCount;
    // The field, most significant bit first, in a 24-bit window over the three bytes from the one
    // that takes its first bit; OR sets its 1 bits and leaves the buffer's 0 bits as they are.
    const std::uint32_t field = static_cast<std::uint32_t>(value) & ((1u << width) - 1u);
    const std::uint32_t window = field << (24 - width - bitCount % 8);
    std::uint8_t* bytes = encoderState.dataBits.bytes + bitCount / 8;
    // Only the bytes that take bits of the field are touched, none past the buffer's end.
    const std::int32_t lastByte = (bitCount + width - 1) / 8 - bitCount / 8;
    bytes[0] |= static_cast<std::uint8_t>(window >> 16);
    if (lastByte >= 1) bytes[1] |= static_cast<std::uint8_t>(window >> 8);
    if (lastByte >= 2) bytes[2] |= static_cast<std::uint8_t>(window);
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
