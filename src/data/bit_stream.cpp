// The stream writer. Numeric, alphanumeric and Kanji payloads go through a 64-bit accumulator, a few
// groups of characters to a field, and byte payloads are shifted into place eight bytes at a time;
// tests/reference/bit_stream.cpp writes the same streams one field at a time through AppendBits,
// and the tests compare the two.
#include "data/bit_stream.h"

#include <bit>
#include <cassert>
#include <cstring>

namespace zel {

namespace {

constexpr std::int32_t TERMINATOR_BITS = 4;
constexpr std::uint8_t PadCodewords[2] = {0xEC, 0x11};

// Every field goes through the stored count, so a failed append stays failed.
void Append(DataBitBuffer& data, std::int32_t value, std::int32_t width) {
    data.bitCount = AppendBits(data.bytes, data.bitCount, value, width);
}

// Whether `bits` more fit after the stream; a failed stream takes nothing more.
bool Fits(const DataBitBuffer& data, std::int32_t bits) {
    return data.bitCount >= 0 && data.bitCount <= DATA_BIT_LIMIT - bits;
}

// The eight bytes from `bytes` as one word with the first byte on top, the order of the stream's
// bits, and the word written back in that order.
std::uint64_t LoadStreamWord(const std::uint8_t* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return std::endian::native == std::endian::big ? word : __builtin_bswap64(word);
}

void StoreStreamWord(std::uint8_t* bytes, std::uint64_t word) {
    if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
    std::memcpy(bytes, &word, sizeof word);
}

// Fields collected most significant bit first in a 64-bit accumulator and written out four bytes
// at a time, for a payload already known to fit; the bits of the last byte written so far are
// taken in first.
struct FieldWriter {
    std::uint64_t pending;  // the low `count` bits are not yet written
    std::int32_t count;
    std::uint8_t* next;  // the byte that takes the first pending bit
};

FieldWriter StartFields(DataBitBuffer& data) {
    const std::int32_t used = data.bitCount % 8;
    std::uint8_t* next = data.bytes + data.bitCount / 8;
    return {used == 0 ? 0u : static_cast<std::uint64_t>(*next >> (8 - used)), used, next};
}

// A field of up to 32 bits. Past 32 pending bits the top 32 go out, so at most 31 + 32 are held.
void PutField(FieldWriter& writer, std::uint32_t value, std::int32_t width) {
    writer.pending = (writer.pending << width) | value;
    writer.count += width;
    if (writer.count >= 32) {
        writer.count -= 32;
        const auto word = static_cast<std::uint32_t>(writer.pending >> writer.count);
        const std::uint32_t stored = std::endian::native == std::endian::big ? word : __builtin_bswap32(word);
        std::memcpy(writer.next, &stored, sizeof stored);
        writer.next += 4;
    }
}

void FinishFields(FieldWriter& writer) {
    for (; writer.count >= 8; writer.count -= 8)
        *writer.next++ = static_cast<std::uint8_t>(writer.pending >> (writer.count - 8));
    if (writer.count > 0) *writer.next = static_cast<std::uint8_t>(writer.pending << (8 - writer.count));
}

// `fields` hands each field of the payload to the `put` it is given. A payload that does not
// fit fails the stream as a whole: nothing reads the bytes of a failed stream.
template <class Fields>
void AppendPayload(DataBitBuffer& data, std::int32_t payloadBits, Fields fields) {
    if (!Fits(data, payloadBits)) {
        data.bitCount = -1;
        return;
    }
    FieldWriter writer = StartFields(data);
    fields([&writer](std::uint32_t value, std::int32_t width) { PutField(writer, value, width); });
    FinishFields(writer);
    data.bitCount += payloadBits;
}

// Three digits in ten bits; three groups go out as one field of thirty.
void AppendNumericPayload(DataBitBuffer& data, const std::uint8_t* digits, std::int32_t length) {
    const auto group = [digits](std::int32_t i) {
        return static_cast<std::uint32_t>(100 * digits[i] + 10 * digits[i + 1] + digits[i + 2] - 111 * '0');
    };
    AppendPayload(data, PayloadBits(ModeNumeric, length), [&](auto put) {
        std::int32_t i = 0;
        for (; i + 9 <= length; i += 9) put(group(i) << 20 | group(i + 3) << 10 | group(i + 6), 30);
        for (; i + 3 <= length; i += 3) put(group(i), 10);
        if (length - i == 2) put(static_cast<std::uint32_t>(10 * digits[i] + digits[i + 1] - 11 * '0'), 7);
        if (length - i == 1) put(static_cast<std::uint32_t>(digits[i] - '0'), 4);
    });
}

// Two characters in eleven bits; two pairs go out as one field of twenty-two.
void AppendAlphanumericPayload(DataBitBuffer& data, const std::uint8_t* characters, std::int32_t length) {
    const auto value = [characters](std::int32_t i) {
        return static_cast<std::uint32_t>(AlphanumericValues[characters[i]]);
    };
    const auto pair = [&value](std::int32_t i) { return 45 * value(i) + value(i + 1); };
    AppendPayload(data, PayloadBits(ModeAlphanumeric, length), [&](auto put) {
        std::int32_t i = 0;
        for (; i + 4 <= length; i += 4) put(pair(i) << 11 | pair(i + 2), 22);
        if (i + 2 <= length) put(pair(i), 11), i += 2;
        if (i < length) put(value(i), 6);
    });
}

void AppendKanjiPayload(DataBitBuffer& data, const std::uint8_t* characters, std::int32_t length) {
    AppendPayload(data, PayloadBits(ModeKanji, length), [&](auto put) {
        for (std::int32_t i = 0; i + 2 <= length; i += 2)
            put(static_cast<std::uint32_t>(KanjiValue(characters[i], characters[i + 1])), 13);
    });
}

// The bytes shifted into place eight at a time: each word of the payload goes `shift` bits down
// behind the bits carried from the word before. The buffer past the stream is already 0.
void AppendBytePayload(DataBitBuffer& data, const std::uint8_t* payload, std::int32_t length) {
    if (!Fits(data, PayloadBits(ModeByte, length))) {
        data.bitCount = -1;
        return;
    }
    const std::int32_t shift = data.bitCount % 8;
    std::uint8_t* out = data.bytes + data.bitCount / 8;
    data.bitCount += PayloadBits(ModeByte, length);
    if (shift == 0) {
        std::memcpy(out, payload, static_cast<std::size_t>(length));
        return;
    }
    const std::uint32_t kept = (1u << shift) - 1u;
    std::uint64_t carried = *out >> (8 - shift);
    std::int32_t i = 0;
    for (; length - i >= 8; i += 8) {
        const std::uint64_t word = LoadStreamWord(payload + i);
        StoreStreamWord(out + i, carried << (64 - shift) | word >> shift);
        carried = word & kept;
    }
    for (; i < length; ++i) {
        out[i] = static_cast<std::uint8_t>(carried << (8 - shift) | payload[i] >> shift);
        carried = payload[i] & kept;
    }
    out[length] = static_cast<std::uint8_t>(carried << (8 - shift));
}

void AppendSegment(DataBitBuffer& data, const std::uint8_t* bytes, std::uint8_t mode, std::int32_t length,
                   VersionGroup group) {
    Append(data, 1 << mode, 4);  // mode indicators 0001, 0010, 0100, 1000
    Append(data, mode == ModeKanji ? length / 2 : length, CountIndicatorWidths[mode][group]);
    if (mode == ModeNumeric) AppendNumericPayload(data, bytes, length);
    if (mode == ModeAlphanumeric) AppendAlphanumericPayload(data, bytes, length);
    if (mode == ModeByte) AppendBytePayload(data, bytes, length);
    if (mode == ModeKanji) AppendKanjiPayload(data, bytes, length);
}

}  // namespace

std::int32_t AppendBits(std::uint8_t (&bytes)[DATA_BYTE_LIMIT], std::int32_t bitCount, std::int32_t value,
                        std::int32_t width) {
    if (bitCount < 0 || width < 0 || width > 16 || bitCount > DATA_BIT_LIMIT - width) return -1;
    if (width == 0) return bitCount;
    // The field, most significant bit first, in a 24-bit window over the three bytes from the one
    // that takes its first bit; OR sets its 1 bits and leaves the buffer's 0 bits as they are.
    const std::uint32_t field = static_cast<std::uint32_t>(value) & ((1u << width) - 1u);
    const std::uint32_t window = field << (24 - width - bitCount % 8);
    std::uint8_t* first = bytes + bitCount / 8;
    // Only the bytes that take bits of the field are touched, none past the buffer's end.
    const std::int32_t lastByte = (bitCount + width - 1) / 8 - bitCount / 8;
    first[0] |= static_cast<std::uint8_t>(window >> 16);
    if (lastByte >= 1) first[1] |= static_cast<std::uint8_t>(window >> 8);
    if (lastByte >= 2) first[2] |= static_cast<std::uint8_t>(window);
    return bitCount + width;
}

std::int32_t KanjiValue(std::uint8_t lead, std::uint8_t trail) {
    std::int32_t w = 256 * lead + trail;
    w -= (w >= 0x8140 && w <= 0x9FFC) ? 0x8140 : 0xC140;
    return (w / 256) * 192 + w % 256;
}

bool WriteDataStream(const char* text, VersionGroup group, const TextReading& reading, const SegmentTable& table,
                     DataBitBuffer& data) {
    assert(text != nullptr && IsVersionGroup(group));
    assert(table.count >= 1 && table.count <= SEGMENT_TABLE_SIZE);
    std::memset(&data, 0, sizeof data);
    if (reading.utf8Designator) {
        Append(data, ECI_MODE_INDICATOR, 4);
        Append(data, UTF8_ASSIGNMENT, 8);
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
    for (std::int32_t e = 0; e < table.count && data.bitCount != -1; ++e) {
        AppendSegment(data, bytes, table.modes[e], table.lengths[e], group);
        bytes += table.lengths[e];
    }
    return data.bitCount != -1;
}

// A terminator of four 0 bits, shortened to the room left, then 0 bits to the byte boundary
// (already 0: the stream writer cleared the buffer) and the pad codewords in turn.
void CompleteDataCodewords(DataBitBuffer& data, std::int32_t capacity) {
    assert(capacity >= 0 && capacity <= DATA_BYTE_LIMIT && data.bitCount >= 0 && data.bitCount <= 8 * capacity);
    const std::int32_t room = 8 * capacity - data.bitCount;
    const std::int32_t terminator = room < TERMINATOR_BITS ? room : TERMINATOR_BITS;
    if (terminator > 0) data.bitCount = AppendBits(data.bytes, data.bitCount, 0, terminator);
    const std::int32_t used = (data.bitCount + 7) / 8;
    for (std::int32_t i = used; i < capacity; ++i) data.bytes[i] = PadCodewords[(i - used) % 2];
}

}  // namespace zel
