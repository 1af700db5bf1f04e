#include "data/segmentation.h"

#include <cstring>

#include "interface/encoder_state.h"

namespace zel {

namespace {

std::uint8_t ClassOfByte(std::uint8_t byte) {
    if (byte >= '0' && byte <= '9') return ModeNumeric;
    return AlphanumericValue(byte) >= 0 ? ModeAlphanumeric : ModeByte;
}

// Adds entry e + 1 to entry e and closes the gap with one block move.
void JoinNext(std::int32_t e) {
    SegmentTable& table = encoderState.segments;
    table.lengths[e] += table.lengths[e + 1];
    const auto tail = static_cast<std::size_t>(table.count - e - 2);
    std::memmove(&table.modes[e + 1], &table.modes[e + 2], tail);
    std::memmove(&table.lengths[e + 1], &table.lengths[e + 2], tail * sizeof table.lengths[0]);
    --table.count;
}

std::int32_t EntryBits(std::int32_t e, VersionGroup group) {
    const SegmentTable& table = encoderState.segments;
    return SegmentBitLength(table.modes[e], table.lengths[e], group);
}

bool IsByteEntry(std::int32_t e) {
    const SegmentTable& table = encoderState.segments;
    return e >= 0 && e < table.count && table.modes[e] == ModeByte;
}

bool IsNumericAlphanumericPair(std::int32_t j) {
    const std::uint8_t first = encoderState.segments.modes[j];
    const std::uint8_t second = encoderState.segments.modes[j + 1];
    return (first == ModeNumeric && second == ModeAlphanumeric) ||
           (first == ModeAlphanumeric && second == ModeNumeric);
}

// Moving `member` into the byte entry beside it, with the pair's other member kept at
// `otherBits`, costs no more than the pair as one alphanumeric segment of `pairBits`.
bool ByteOptionPasses(std::int32_t byteEntry, std::int32_t member, std::int32_t otherBits,
                      std::int32_t pairBits, VersionGroup group) {
    const std::int32_t* lengths = encoderState.segments.lengths;
    return SegmentBitLength(ModeByte, lengths[byteEntry] + lengths[member], group) + otherBits <=
           SegmentBitLength(ModeByte, lengths[byteEntry], group) + pairBits;
}

// Reworks the numeric and alphanumeric pair at j when one alphanumeric segment would be
// strictly shorter; false when the pair stays as it is.
bool ReworkAlphanumericPair(std::int32_t j, VersionGroup group) {
    SegmentTable& table = encoderState.segments;
    const std::int32_t pairBits =
        SegmentBitLength(ModeAlphanumeric, table.lengths[j] + table.lengths[j + 1], group);
    const std::int32_t ownBits = EntryBits(j, group);
    const std::int32_t nextBits = EntryBits(j + 1, group);
    if (ownBits + nextBits <= pairBits) return false;
    if (IsByteEntry(j - 1) && ByteOptionPasses(j - 1, j, nextBits, pairBits, group)) {
        JoinNext(j - 1);
    } else if (IsByteEntry(j + 2) && ByteOptionPasses(j + 2, j + 1, ownBits, pairBits, group)) {
        table.modes[j + 1] = ModeByte;
        JoinNext(j + 1);
    } else {
        if (j + 2 < table.count && table.modes[j + 2] == ModeAlphanumeric) JoinNext(j + 1);
        table.modes[j] = ModeAlphanumeric;
        JoinNext(j);
    }
    return true;
}

// Whether turning the pair at k into bytes, joined with any byte neighbour, shortens the stream.
bool ByteMergeShortens(std::int32_t k, VersionGroup group) {
    const SegmentTable& table = encoderState.segments;
    const std::int32_t ownBits = EntryBits(k, group) + EntryBits(k + 1, group);
    // A byte neighbour that is joined saves its mode and count indicators.
    const std::int32_t neighbourCredit = SegmentBitLength(ModeByte, 0, group);
    std::int32_t byteBits = SegmentBitLength(ModeByte, table.lengths[k] + table.lengths[k + 1], group);
    if (IsByteEntry(k - 1)) byteBits -= neighbourCredit;
    if (IsByteEntry(k + 2)) byteBits -= neighbourCredit;
    return ownBits > byteBits;
}

// Merges the pair at k and its byte neighbours into one byte segment; returns the k of the
// next pair, one step back so that the new segment is weighed against the entry before it.
std::int32_t MergeIntoBytes(std::int32_t k) {
    if (IsByteEntry(k - 1)) {
        JoinNext(k - 1);
        --k;
    }
    if (IsByteEntry(k + 2)) JoinNext(k + 1);
    encoderState.segments.modes[k] = ModeByte;
    JoinNext(k);
    return k >= 1 ? k - 1 : k;
}

}  // namespace

std::int32_t SegmentBitLength(std::int32_t mode, std::int32_t length, VersionGroup group) {
    if (mode < ModeNumeric || mode > ModeKanji || group < 0 || group >= VERSION_GROUP_COUNT) return 0;
    const std::int32_t header = 4 + CountIndicatorWidths[mode][group];
    if (mode == ModeNumeric) {
        const std::int32_t rest = length % 3;
        return header + 10 * (length / 3) + (rest == 1 ? 4 : rest == 2 ? 7 : 0);
    }
    if (mode == ModeAlphanumeric) return header + 11 * (length / 2) + 6 * (length % 2);
    if (mode == ModeByte) return header + 8 * length;
    return header + 13 * (length / 2);
}

bool IsKanjiPair(std::uint8_t lead, std::uint8_t trail) {
    const bool leadInRange = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xEB);
    return leadInRange && trail >= 0x40 && (lead != 0x9F || trail <= 0xFC) && (lead != 0xEB || trail <= 0xBF);
}

void ClassifyRuns(const char* text, std::int32_t length) {
    SegmentTable& table = encoderState.segments;
    std::memset(table.lengths, 0, sizeof table.lengths);
    table.count = 0;
    if (text == nullptr || length < 1) return;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
    std::int32_t e = 0;
    for (std::int32_t i = 0; i < length;) {
        const bool kanji = i <= length - 2 && IsKanjiPair(bytes[i], bytes[i + 1]);
        const std::uint8_t mode = kanji ? static_cast<std::uint8_t>(ModeKanji) : ClassOfByte(bytes[i]);
        // Runs never outnumber bytes, so only a text longer than any symbol holds can run out
        // of entries; it is left without segments, from which no stream is written.
        if (i > 0 && mode != table.modes[e] && ++e == SEGMENT_TABLE_SIZE) return;
        table.modes[e] = mode;
        table.lengths[e] += kanji ? 2 : 1;
        i += kanji ? 2 : 1;
    }
    table.count = e + 1;
}

// After every rework the pair now standing at j is examined; the pass never goes back.
void MergeAlphanumericPass(VersionGroup group) {
    std::int32_t j = 0;
    while (j < encoderState.segments.count - 1) {
        if (!IsNumericAlphanumericPair(j) || !ReworkAlphanumericPair(j, group)) ++j;
    }
}

void MergeBytePass(VersionGroup group) {
    std::int32_t k = 0;
    while (k < encoderState.segments.count - 1) k = ByteMergeShortens(k, group) ? MergeIntoBytes(k) : k + 1;
}

void SegmentText(const char* text, std::int32_t length, VersionGroup group) {
    ClassifyRuns(text, length);
    MergeAlphanumericPass(group);
    MergeBytePass(group);
}

std::int32_t BuildDataStream(const char* text, std::int32_t length, VersionGroup group) {
    SegmentText(text, length, group);
    return WriteDataStream(text, group);
}

}  // namespace zel
