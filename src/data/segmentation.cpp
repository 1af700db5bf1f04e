#include "data/segmentation.h"

#include <array>
#include <climits>
#include <cstring>

#include "interface/encoder_state.h"

namespace zel {

namespace {

// A byte that may begin a Kanji character: with the next byte it decides the class.
constexpr std::uint8_t KANJI_LEAD_CLASS = 4;

constexpr std::array<std::uint8_t, 256> MakeByteClasses() {
    std::array<std::uint8_t, 256> classes{};
    for (int byte = 0; byte < 256; ++byte) {
        classes[byte] = ModeByte;
        const bool lead = (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xEB);
        if (lead) classes[byte] = KANJI_LEAD_CLASS;
        if (ALPHANUMERIC_VALUES[byte] >= 0) classes[byte] = ModeAlphanumeric;
        if (byte >= '0' && byte <= '9') classes[byte] = ModeNumeric;
    }
    return classes;
}

constexpr std::array<std::uint8_t, 256> BYTE_CLASSES = MakeByteClasses();

// Class of the character at i; a Kanji character takes i and i + 1.
std::uint8_t CharacterClass(const std::uint8_t* bytes, std::int32_t i, std::int32_t length) {
    const std::uint8_t byteClass = BYTE_CLASSES[bytes[i]];
    if (byteClass != KANJI_LEAD_CLASS) return byteClass;
    return i <= length - 2 && IsKanjiPair(bytes[i], bytes[i + 1]) ? ModeKanji : ModeByte;
}

void StoreRun(std::int32_t e, std::uint8_t mode, std::int32_t length) {
    encoderState.segments.modes[e] = mode;
    encoderState.segments.lengths[e] = length;
}

// A pass keeps a gap in the table at its current pair, so that no merge moves the rest of the
// table: the entries before the pair stand at 0 to behind - 1, the pair and all after it at
// ahead to end - 1, and the pass's count is behind + end - ahead. Offset -1 names the entry
// before the pair, 0 and 1 the pair, 2 the entry after it. Moving on or stepping back carries
// one entry across the gap, a removal moves at most two, and the gap is closed once at the end.
struct PassWindow {
    std::int32_t behind;
    std::int32_t ahead;
    std::int32_t end;
};

PassWindow OpenWindow() { return {0, 0, encoderState.segments.count}; }

std::int32_t Slot(const PassWindow& window, std::int32_t offset) {
    return offset < 0 ? window.behind + offset : window.ahead + offset;
}

bool HasEntry(const PassWindow& window, std::int32_t offset) {
    return offset < 0 ? window.behind + offset >= 0 : window.ahead + offset < window.end;
}

std::uint8_t& ModeAt(const PassWindow& window, std::int32_t offset) {
    return encoderState.segments.modes[Slot(window, offset)];
}

std::int32_t& LengthAt(const PassWindow& window, std::int32_t offset) {
    return encoderState.segments.lengths[Slot(window, offset)];
}

void CopyEntry(std::int32_t to, std::int32_t from) {
    SegmentTable& table = encoderState.segments;
    table.modes[to] = table.modes[from];
    table.lengths[to] = table.lengths[from];
}

void MoveOn(PassWindow& window) { CopyEntry(window.behind++, window.ahead++); }

void StepBack(PassWindow& window) { CopyEntry(--window.ahead, --window.behind); }

// Adds the entry after `offset` to it and removes that entry: the entries ahead of the gap
// up to `offset` move up by one place, and the gap grows into the place they leave.
void JoinNext(PassWindow& window, std::int32_t offset) {
    LengthAt(window, offset) += LengthAt(window, offset + 1);
    for (std::int32_t moved = offset; moved >= 0; --moved)
        CopyEntry(window.ahead + moved + 1, window.ahead + moved);
    ++window.ahead;
}

// The entries ahead of the gap move down to close it, once per pass.
void CloseWindow(const PassWindow& window) {
    SegmentTable& table = encoderState.segments;
    const std::int32_t rest = window.end - window.ahead;
    if (window.ahead > window.behind) {
        const auto moved = static_cast<std::size_t>(rest);
        std::memmove(table.modes + window.behind, table.modes + window.ahead, moved);
        std::memmove(table.lengths + window.behind, table.lengths + window.ahead,
                     moved * sizeof(std::int32_t));
    }
    table.count = window.behind + rest;
}

std::int32_t EntryBits(const PassWindow& window, std::int32_t offset, VersionGroup group) {
    return SegmentBitLength(ModeAt(window, offset), LengthAt(window, offset), group);
}

bool IsByteEntry(const PassWindow& window, std::int32_t offset) {
    return HasEntry(window, offset) && ModeAt(window, offset) == ModeByte;
}

bool IsNumericAlphanumericPair(const PassWindow& window) {
    const std::uint8_t first = ModeAt(window, 0);
    const std::uint8_t second = ModeAt(window, 1);
    return (first == ModeNumeric && second == ModeAlphanumeric) ||
           (first == ModeAlphanumeric && second == ModeNumeric);
}

// Moving `member` into the byte entry beside it, with the pair's other member kept at
// `otherBits`, costs no more than the pair as one alphanumeric segment of `pairBits`.
bool ByteOptionPasses(const PassWindow& window, std::int32_t byteEntry, std::int32_t member,
                      std::int32_t otherBits, std::int32_t pairBits, VersionGroup group) {
    const std::int32_t byteLength = LengthAt(window, byteEntry);
    return SegmentBitLength(ModeByte, byteLength + LengthAt(window, member), group) + otherBits <=
           SegmentBitLength(ModeByte, byteLength, group) + pairBits;
}

// Reworks the numeric and alphanumeric pair when one alphanumeric segment would be strictly
// shorter; false when the pair stays as it is.
bool ReworkAlphanumericPair(PassWindow& window, VersionGroup group) {
    const std::int32_t pairLength = LengthAt(window, 0) + LengthAt(window, 1);
    const std::int32_t pairBits = SegmentBitLength(ModeAlphanumeric, pairLength, group);
    const std::int32_t ownBits = EntryBits(window, 0, group);
    const std::int32_t nextBits = EntryBits(window, 1, group);
    if (ownBits + nextBits <= pairBits) return false;
    if (IsByteEntry(window, -1) && ByteOptionPasses(window, -1, 0, nextBits, pairBits, group)) {
        JoinNext(window, -1);
    } else if (IsByteEntry(window, 2) && ByteOptionPasses(window, 2, 1, ownBits, pairBits, group)) {
        ModeAt(window, 1) = ModeByte;
        JoinNext(window, 1);
    } else {
        if (HasEntry(window, 2) && ModeAt(window, 2) == ModeAlphanumeric) JoinNext(window, 1);
        ModeAt(window, 0) = ModeAlphanumeric;
        JoinNext(window, 0);
    }
    return true;
}

// Whether turning the pair into bytes, joined with any byte neighbour, shortens the stream.
bool ByteMergeShortens(const PassWindow& window, VersionGroup group) {
    const std::int32_t ownBits = EntryBits(window, 0, group) + EntryBits(window, 1, group);
    // A byte neighbour that is joined saves its mode and count indicators.
    const std::int32_t neighbourCredit = SegmentBitLength(ModeByte, 0, group);
    std::int32_t byteBits = SegmentBitLength(ModeByte, LengthAt(window, 0) + LengthAt(window, 1), group);
    if (IsByteEntry(window, -1)) byteBits -= neighbourCredit;
    if (IsByteEntry(window, 2)) byteBits -= neighbourCredit;
    return ownBits > byteBits;
}

// Merges the pair and its byte neighbours into one byte segment, then steps back one entry so
// that the new segment is weighed against the entry before it.
void MergeIntoBytes(PassWindow& window) {
    if (IsByteEntry(window, -1)) {
        JoinNext(window, -1);
        StepBack(window);  // the byte entry that took in the pair's first member takes its place
    }
    if (IsByteEntry(window, 2)) JoinNext(window, 1);
    ModeAt(window, 0) = ModeByte;
    JoinNext(window, 0);
    if (HasEntry(window, -1)) StepBack(window);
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

// A run is stored when the next one begins, so the walk over the bytes touches the table once per run.
void ClassifyRuns(const char* text, std::int32_t length) {
    encoderState.segments.count = 0;
    if (text == nullptr || length < 1) return;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
    std::int32_t e = 0;
    std::int32_t runStart = 0;
    std::uint8_t runMode = CharacterClass(bytes, 0, length);
    for (std::int32_t i = 0; i < length; ++i) {
        std::uint8_t mode = BYTE_CLASSES[bytes[i]];
        if (mode == KANJI_LEAD_CLASS) mode = CharacterClass(bytes, i, length);
        if (mode != runMode) {
            // Runs never outnumber bytes, so only a text longer than any symbol holds can run out
            // of entries; it is left without segments, from which no stream is written.
            if (e == SEGMENT_TABLE_SIZE - 1) return;
            StoreRun(e++, runMode, i - runStart);
            runStart = i;
            runMode = mode;
        }
        if (mode == ModeKanji) ++i;  // the trail byte belongs to the character
    }
    StoreRun(e, runMode, length - runStart);
    encoderState.segments.count = e + 1;
}

// After every rework the pair that now stands in the window is examined; the pass never goes back.
void MergeAlphanumericPass(VersionGroup group) {
    PassWindow window = OpenWindow();
    while (HasEntry(window, 1)) {
        if (!IsNumericAlphanumericPair(window) || !ReworkAlphanumericPair(window, group)) MoveOn(window);
    }
    CloseWindow(window);
}

void MergeBytePass(VersionGroup group) {
    PassWindow window = OpenWindow();
    while (HasEntry(window, 1)) {
        if (ByteMergeShortens(window, group)) {
            MergeIntoBytes(window);
        } else {
            MoveOn(window);
        }
    }
    CloseWindow(window);
}

void SegmentText(const char* text, std::int32_t length, VersionGroup group) {
    ClassifyRuns(text, length);
    MergeAlphanumericPass(group);
    MergeBytePass(group);
}

std::int32_t ShortestPayloadBits(const char* text, std::int32_t length) {
    if (text == nullptr || length < 1) return 0;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
    // Six times the bits, so that the thirds and halves stay whole; by byte class, a lead byte
    // that forms no Kanji character costing what any other byte costs.
    constexpr std::int32_t SIXTHS_OF_CLASS[5] = {20, 33, 48, 78, 48};
    constexpr std::int32_t KANJI_SIXTHS = SIXTHS_OF_CLASS[ModeKanji];
    std::int64_t sixths = 0;
    for (std::int32_t i = 0; i < length; ++i) {
        const std::uint8_t byteClass = BYTE_CLASSES[bytes[i]];
        if (byteClass == KANJI_LEAD_CLASS && i <= length - 2 && IsKanjiPair(bytes[i], bytes[i + 1])) {
            sixths += KANJI_SIXTHS;
            ++i;
        } else {
            sixths += SIXTHS_OF_CLASS[byteClass];
        }
    }
    const std::int64_t bits = (sixths + 5) / 6;
    return bits > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(bits);
}

std::int32_t BuildDataStream(const char* text, std::int32_t length, VersionGroup group) {
    SegmentText(text, length, group);
    return WriteDataStream(text, group);
}

}  // namespace zel
