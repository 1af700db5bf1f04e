/*
 * Splits a text into runs of one character class, then merges neighbouring runs where a shared
 * mode costs fewer bits. All steps edit one SegmentTable in place: classification fills it, the
 * alphanumeric pass joins numeric and alphanumeric neighbours, and the byte pass folds in what is
 * still cheaper as bytes. The merges compare costs from Bits, whose count widths depend on the
 * version group, so a finished table suits one group only. Lengths are in bytes, for Kanji too,
 * and a join adds them, so their sum stays the text's length.
 */
#include "reference/segmentation.h"

#include <cassert>
#include <cstring>

#include "reference/bit_stream.h"

namespace zel::reference {

namespace {

// Mode indicator, count indicator and the characters: ten bits for three digits with four or seven
// for the rest, eleven for two alphanumeric characters with six for the last, eight per byte and
// thirteen per two-byte Kanji character.
std::int32_t Bits(std::int32_t mode, std::int32_t length, VersionGroup group) {
    // Indexed by the digits left over after groups of three: 8 digits take 10 * 2 + 7 = 27 bits.
    static constexpr std::int32_t LastDigits[3] = {0, 4, 7};
    std::int32_t characters = 0;
    if (mode == ModeNumeric) characters = 10 * (length / 3) + LastDigits[length % 3];
    if (mode == ModeAlphanumeric) characters = 11 * (length / 2) + 6 * (length % 2);
    if (mode == ModeByte) characters = 8 * length;
    if (mode == ModeKanji) characters = 13 * (length / 2);
    return 4 + CountIndicatorWidth(mode, group) + characters;
}

// An index outside the table gives false, so the passes can ask about j - 1 or k + 2 at either
// end.
bool IsByte(const SegmentTable& table, std::int32_t e) {
    return e >= 0 && e < table.count && table.modes[e] == ModeByte;
}

// Entries e + 1 onwards move down by one place.
void RemoveEntry(SegmentTable& table, std::int32_t e) {
    // Modes take one byte each, so this entry count is also their byte count; for the last entry
    // it is 0 and only the count drops.
    const auto tail = static_cast<std::size_t>(table.count - e - 1);
    std::memmove(&table.modes[e], &table.modes[e + 1], tail);
    std::memmove(&table.lengths[e], &table.lengths[e + 1], tail * sizeof table.lengths[0]);
    --table.count;
}

// Entry `from` joins its neighbour `into` and is removed.
void Join(SegmentTable& table, std::int32_t into, std::int32_t from) {
    // The result keeps the mode of `into`, so a caller that wants another mode sets it itself.
    table.lengths[into] += table.lengths[from];
    RemoveEntry(table, from);
}

std::uint8_t ClassOf(const std::uint8_t* bytes, std::int32_t i, std::int32_t length, bool kanji) {
    // A pair needs two bytes left; a lead byte at the very end falls through to the single-byte
    // classes.
    if (kanji && i <= length - 2) {
        const std::uint8_t c = bytes[i], d = bytes[i + 1];
        const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xEB);
        // The second byte has an upper limit only after 0x9F and 0xEB: 0xEB 0xBF is Kanji, but in
        // 0xEB 0xC0 the first is a byte character and the second is classed afresh.
        if (lead && d >= 0x40 && !(c == 0x9F && d > 0xFC) && !(c == 0xEB && d > 0xBF)) return ModeKanji;
    }
    const std::uint8_t c = bytes[i];
    if (c >= 0x30 && c <= 0x39) return ModeNumeric;
    // The count of 9 leaves out the literal's terminator, so a zero byte in the text stays in byte
    // mode.
    if ((c >= 0x41 && c <= 0x5A) || std::memchr(" $%*+-./:", c, 9) != nullptr) return ModeAlphanumeric;
    return ModeByte;
}

// Entries j and j + 1 are cheaper as one alphanumeric segment (p bits) than apart (oj and oj1).
// First it checks whether handing the outer one to an adjacent byte segment costs no more than
// that; a tie goes to the byte segment, and left goes before right. Each branch removes at least
// one entry, which is what ends the caller's loop.
void ReworkPair(SegmentTable& table, std::int32_t j, VersionGroup group, std::int32_t p, std::int32_t oj,
                std::int32_t oj1) {
    const std::int32_t* l = table.lengths;
    const bool left =
        IsByte(table, j - 1) && Bits(ModeByte, l[j - 1] + l[j], group) + oj1 <= Bits(ModeByte, l[j - 1], group) + p;
    const bool right =
        IsByte(table, j + 2) && Bits(ModeByte, l[j + 1] + l[j + 2], group) + oj <= Bits(ModeByte, l[j + 2], group) + p;
    if (left) {
        Join(table, j - 1, j);
    } else if (right) {
        table.modes[j + 1] = ModeByte;
        Join(table, j + 1, j + 2);
    } else {
        // An alphanumeric entry behind the pair is taken in too, or two segments of the same mode
        // would stand side by side.
        if (j + 2 < table.count && table.modes[j + 2] == ModeAlphanumeric) Join(table, j + 1, j + 2);
        table.modes[j] = ModeAlphanumeric;
        Join(table, j, j + 1);
    }
}

}  // namespace

void ClassifyRuns(const char* text, std::int32_t length, SegmentTable& table) {
    reference::ClassifyRuns(text, length, TextReading{true, false}, table);
}

void ClassifyRuns(const char* text, std::int32_t length, const TextReading& reading, SegmentTable& table) {
    assert(length <= SEGMENT_TABLE_SIZE);
    // Lengths are summed below and must start at zero; a mode is written before it is read.
    std::memset(table.lengths, 0, sizeof table.lengths);
    table.count = 0;
    if (text == nullptr || length < 1) return;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
    std::int32_t e = 0;
    for (std::int32_t i = 0; i < length;) {
        const std::uint8_t mode = ClassOf(bytes, i, length, reading.kanji);
        const std::int32_t used = mode == ModeKanji ? 2 : 1;
        // Without i > 0 the first character would be compared with a mode left over from an
        // earlier text.
        if (i > 0 && mode != table.modes[e]) ++e;
        table.modes[e] = mode;
        table.lengths[e] += used;
        i += used;
    }
    table.count = e + 1;
}

void MergeAlphanumericPass(VersionGroup group, SegmentTable& table) {
    std::int32_t j = 0;
    while (j < table.count - 1) {
        const std::uint8_t a = table.modes[j], b = table.modes[j + 1];
        const bool pair = (a == ModeNumeric && b == ModeAlphanumeric) || (a == ModeAlphanumeric && b == ModeNumeric);
        if (!pair) {
            ++j;
            continue;
        }
        // With count widths of 10 and 9 bits, "12" and "AB" cost 21 + 24 = 45 apart and 35
        // together, so they merge; 13 digits before "AB" cost 58 + 24 = 82 against 96 and stay.
        const std::int32_t p = Bits(ModeAlphanumeric, table.lengths[j] + table.lengths[j + 1], group);
        const std::int32_t oj = Bits(a, table.lengths[j], group);
        const std::int32_t oj1 = Bits(b, table.lengths[j + 1], group);
        if (oj + oj1 <= p) {
            ++j;
            continue;
        }
        // j stays put, because the entry now there has a new neighbour to be tested with.
        ReworkPair(table, j, group, p, oj, oj1);
    }
}

void MergeBytePass(VersionGroup group, SegmentTable& table) {
    const std::int32_t indicators = Bits(ModeByte, 0, group);  // mode and count indicator of a byte segment
    std::int32_t k = 0;
    while (k < table.count - 1) {
        const std::int32_t o =
            Bits(table.modes[k], table.lengths[k], group) + Bits(table.modes[k + 1], table.lengths[k + 1], group);
        // A byte neighbour on either side would be absorbed as well, which saves its indicators.
        // One byte, five digits, one byte, with count widths of 8 and 10: o = 20 + 31 = 51, q = 60
        // - 12 = 48, so all become bytes.
        std::int32_t q = Bits(ModeByte, table.lengths[k] + table.lengths[k + 1], group);
        if (IsByte(table, k - 1)) q -= indicators;
        if (IsByte(table, k + 2)) q -= indicators;
        if (o <= q) {
            ++k;
            continue;
        }
        if (IsByte(table, k - 1)) {
            Join(table, k - 1, k);
            // k now names the grown byte segment, so k + 1 and k + 2 again mean the same entries
            // as before the join.
            --k;
        }
        if (IsByte(table, k + 2)) Join(table, k + 1, k + 2);
        table.modes[k] = ModeByte;
        Join(table, k, k + 1);
        // The entry before may now be worth merging, since it has a byte segment beside it.
        if (k >= 1) --k;
    }
}

void SegmentText(const char* text, std::int32_t length, VersionGroup group, SegmentTable& table) {
    reference::SegmentText(text, length, group, TextReading{true, false}, table);
}

void SegmentText(const char* text, std::int32_t length, VersionGroup group, const TextReading& reading,
                 SegmentTable& table) {
    // The order decides the result: the byte pass weighs the segments the alphanumeric pass
    // leaves. An empty text leaves a count of 0, on which both passes do nothing.
    reference::ClassifyRuns(text, length, reading, table);
    reference::MergeAlphanumericPass(group, table);
    reference::MergeBytePass(group, table);
}

}  // namespace zel::reference
