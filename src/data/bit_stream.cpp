// The stream writer. The stream is measured first; its fields then go through one 64-bit
// accumulator, a few groups of characters to a field, and byte payloads are shifted into place
// eight bytes at a time, so that the buffer is neither cleared nor checked field by field;
// tests/reference/bit_stream.cpp writes the same streams one field at a time through AppendBits,
// and the tests compare the two.
#include "data/bit_stream.h"

#include <bit>
#include <cassert>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zel {

namespace {

constexpr std::int32_t TERMINATOR_BITS = 4;
constexpr std::uint8_t PadCodewords[2] = {0xEC, 0x11};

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

// The whole stream's fields collected most significant bit first in a 64-bit accumulator and
// written out four bytes at a time, for a stream already known to fit. Only whole bytes of the
// stream are stored, each once, so nothing past the stream is touched.
struct FieldWriter {
    std::uint64_t pending;  // the low `count` bits are not yet written; the bits above mean nothing
    std::int32_t count;
    std::uint8_t* next;  // the byte that takes the first pending bit
};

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

// The whole pending bytes go out; fewer than eight bits stay pending.
void FlushBytes(FieldWriter& writer) {
    for (; writer.count >= 8; writer.count -= 8)
        *writer.next++ = static_cast<std::uint8_t>(writer.pending >> (writer.count - 8));
}

// Three digits in ten bits; three groups go out as one field of thirty.
void PutNumericPayload(FieldWriter& writer, const std::uint8_t* digits, std::int32_t length) {
    const auto group = [digits](std::int32_t i) {
        return static_cast<std::uint32_t>(100 * digits[i] + 10 * digits[i + 1] + digits[i + 2] - 111 * '0');
    };
    std::int32_t i = 0;
    for (; i + 9 <= length; i += 9) PutField(writer, group(i) << 20 | group(i + 3) << 10 | group(i + 6), 30);
    for (; i + 3 <= length; i += 3) PutField(writer, group(i), 10);
    if (length - i == 2) PutField(writer, static_cast<std::uint32_t>(10 * digits[i] + digits[i + 1] - 11 * '0'), 7);
    if (length - i == 1) PutField(writer, static_cast<std::uint32_t>(digits[i] - '0'), 4);
}

// Two characters in eleven bits; two pairs go out as one field of twenty-two.
void PutAlphanumericPayload(FieldWriter& writer, const std::uint8_t* characters, std::int32_t length) {
    const auto value = [characters](std::int32_t i) {
        return static_cast<std::uint32_t>(AlphanumericValues[characters[i]]);
    };
    const auto pair = [&value](std::int32_t i) { return 45 * value(i) + value(i + 1); };
    std::int32_t i = 0;
    for (; i + 4 <= length; i += 4) PutField(writer, pair(i) << 11 | pair(i + 2), 22);
    if (i + 2 <= length) PutField(writer, pair(i), 11), i += 2;
    if (i < length) PutField(writer, value(i), 6);
}

void PutKanjiPayload(FieldWriter& writer, const std::uint8_t* characters, std::int32_t length) {
    for (std::int32_t i = 0; i + 2 <= length; i += 2)
        PutField(writer, static_cast<std::uint32_t>(KanjiValue(characters[i], characters[i + 1])), 13);
}

// Payload words `from` to `to` - 1 shifted `shift` (1 to 7) bits down behind `carried`, eight
// bytes a step; returns the last word's low `shift` bits, the ones that go on to the next byte.
std::uint64_t ShiftWords(const std::uint8_t* payload, std::int32_t from, std::int32_t to, std::int32_t shift,
                         std::uint64_t carried, std::uint8_t* out) {
    const std::uint64_t kept = (std::uint64_t{1} << shift) - 1u;
    for (std::int32_t i = from; i < to; i += 8) {
        const std::uint64_t word = LoadStreamWord(payload + i);
        StoreStreamWord(out + i, carried << (64 - shift) | word >> shift);
        carried = word & kept;
    }
    return carried;
}

#if defined(__SSE2__)
// Bytes from `from` (at least 1) up to `to` shifted `shift` (1 to 7) bits down, sixteen a step:
// the stream's bits go most significant first in every byte, so byte j of the result is byte j's
// high bits behind byte j - 1's low ones, two shifts and two masks of the whole vector. Returns
// the first byte not written; the low `shift` bits of the payload's byte before it carry on.
std::int32_t ShiftBytesIn16(const std::uint8_t* payload, std::int32_t from, std::int32_t to, std::int32_t shift,
                            std::uint8_t* out) {
    const __m128i down = _mm_cvtsi32_si128(shift), up = _mm_cvtsi32_si128(8 - shift);
    const __m128i highBits = _mm_set1_epi8(static_cast<char>(0xFF >> shift));
    const __m128i lowBits = _mm_set1_epi8(static_cast<char>(0xFF00 >> shift));
    std::int32_t i = from;
    for (; i + 16 <= to; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(payload + i));
        const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(payload + i - 1));
        const __m128i shifted = _mm_or_si128(_mm_and_si128(_mm_srl_epi16(bytes, down), highBits),
                                             _mm_and_si128(_mm_sll_epi16(before, up), lowBits));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), shifted);
    }
    return i;
}
#endif

// A long payload's bytes are shifted into place behind the pending bits, eight or sixteen at a
// time as `code` says, and the last `shift` bits stay pending. The rest, and a short payload, go
// out as fields of four bytes and of one.
void PutBytePayload(StreamCode code, FieldWriter& writer, const std::uint8_t* payload, std::int32_t length) {
    std::int32_t i = 0;
    if (length >= 16) {
        FlushBytes(writer);
        const std::int32_t shift = writer.count;
        std::uint8_t* out = writer.next;
        const std::int32_t words = length / 8 * 8;
        writer.next += words;
        i = words;
        if (shift == 0) {
            std::memcpy(out, payload, static_cast<std::size_t>(words));
        } else {
            // The first word goes in words, so that the vectors read no byte before the payload.
            std::uint64_t carried = ShiftWords(payload, 0, 8, shift, writer.pending, out);
            std::int32_t next = 8;
#if defined(__SSE2__)
            if (code == StreamCode::VECTORS_16) {
                next = ShiftBytesIn16(payload, next, words, shift, out);
                carried = payload[next - 1] & ((1u << shift) - 1u);
            }
#else
            static_cast<void>(code);  // the words are the only code without SSE2
#endif
            writer.pending = ShiftWords(payload, next, words, shift, carried, out);
        }
    }
    for (; i + 4 <= length; i += 4) {
        std::uint32_t field;
        std::memcpy(&field, payload + i, sizeof field);
        PutField(writer, std::endian::native == std::endian::big ? field : __builtin_bswap32(field), 32);
    }
    for (; i < length; ++i) PutField(writer, payload[i], 8);
}

// Bits of the whole stream: the designator and every segment with its indicators.
std::int32_t StreamBits(VersionGroup group, const TextReading& reading, const SegmentTable& table) {
    std::int32_t bits = DesignatorBits(reading);
    for (std::int32_t e = 0; e < table.count; ++e) {
        const std::uint8_t mode = table.modes[e];
        bits += 4 + CountIndicatorWidths[mode][group] + PayloadBits(mode, table.lengths[e]);
    }
    return bits;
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

// The stream is measured first, so that one that does not fit writes nothing, and one that fits
// is written without a check per field. Its last byte's bits past the stream are 0, and no byte
// after it is written.
bool StreamCodeAvailable(StreamCode code) {
#if defined(__SSE2__)
    return code == StreamCode::WORDS || code == StreamCode::VECTORS_16;
#else
    return code == StreamCode::WORDS;
#endif
}

bool WriteDataStream(const char* text, VersionGroup group, const TextReading& reading, const SegmentTable& table,
                     DataBitBuffer& data) {
    const StreamCode code = StreamCodeAvailable(StreamCode::VECTORS_16) ? StreamCode::VECTORS_16 : StreamCode::WORDS;
    return WriteDataStreamWith(code, text, group, reading, table, data);
}

bool WriteDataStreamWith(StreamCode code, const char* text, VersionGroup group, const TextReading& reading,
                         const SegmentTable& table, DataBitBuffer& data) {
    assert(text != nullptr && IsVersionGroup(group));
    assert(table.count >= 1 && table.count <= SEGMENT_TABLE_SIZE);
    const std::int32_t bits = StreamBits(group, reading, table);
    if (bits > DATA_BIT_LIMIT) {
        data.bitCount = -1;
        return false;
    }
    FieldWriter writer = {0, 0, data.bytes};
    if (reading.utf8Designator) PutField(writer, ECI_MODE_INDICATOR << 8 | UTF8_ASSIGNMENT, UTF8_DESIGNATOR_BITS);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
    for (std::int32_t e = 0; e < table.count; ++e) {
        const std::uint8_t mode = table.modes[e];
        const std::int32_t length = table.lengths[e];
        // Mode indicators 0001, 0010, 0100, 1000, then the count, in one field of at most 20 bits;
        // a count too wide for its indicator keeps its low bits (such a stream passes every
        // capacity of the group).
        const std::int32_t width = CountIndicatorWidths[mode][group];
        const auto count = static_cast<std::uint32_t>(mode == ModeKanji ? length / 2 : length) & ((1u << width) - 1u);
        PutField(writer, (1u << mode) << width | count, 4 + width);
        if (mode == ModeNumeric) PutNumericPayload(writer, bytes, length);
        if (mode == ModeAlphanumeric) PutAlphanumericPayload(writer, bytes, length);
        if (mode == ModeByte) PutBytePayload(code, writer, bytes, length);
        if (mode == ModeKanji) PutKanjiPayload(writer, bytes, length);
        bytes += length;
    }
    FlushBytes(writer);
    if (writer.count > 0) *writer.next = static_cast<std::uint8_t>(writer.pending << (8 - writer.count));
    data.bitCount = bits;
    return true;
}

// A terminator of four 0 bits, shortened to the room left, then 0 bits to the byte boundary
// (already 0: the stream writer leaves the bits past the stream in its last byte 0) and the pad
// codewords in turn, so that every byte up to the capacity is written.
void CompleteDataCodewords(DataBitBuffer& data, std::int32_t capacity) {
    assert(capacity >= 0 && capacity <= DATA_BYTE_LIMIT && data.bitCount >= 0 && data.bitCount <= 8 * capacity);
    const std::int32_t room = 8 * capacity - data.bitCount;
    const std::int32_t terminator = room < TERMINATOR_BITS ? room : TERMINATOR_BITS;
    const std::int32_t streamBytes = (data.bitCount + 7) / 8;
    data.bitCount += terminator;
    const std::int32_t used = (data.bitCount + 7) / 8;
    // Four bits reach at most one byte past the stream's last, which the writer left as it was.
    if (used > streamBytes) data.bytes[streamBytes] = 0;
    for (std::int32_t i = used; i < capacity; ++i) data.bytes[i] = PadCodewords[(i - used) % 2];
}

}  // namespace zel
