/*
 * Models segment capacity by pure bit arithmetic, and sorts and generates characters by mode.
 * ModeCapacity searches upward with SegmentBits, and SmallestVersionHolding in turn searches
 * versions with ModeCapacity. SingleModeOf and ModeCharacter share the same character sets and
 * Kanji ranges, so a generated character is classified back into the mode it was made for.
 */
#include "mode_capacity.h"

#include "version_table.h"

namespace zel::test {

namespace {

// Count-indicator widths for versions 1-9, 10-26 and 27-40.
constexpr int CountIndicatorBits[CAPACITY_MODE_COUNT][3] = {{10, 12, 14}, {9, 11, 13}, {8, 16, 16}, {8, 10, 12}};

int GroupOf(int version) { return version <= 9 ? 0 : version <= 26 ? 1 : 2; }

constexpr char Digits[] = "0123456789";
// The alphanumeric characters that are not digits.
constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";

bool IsKanjiLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xEB); }

bool IsKanji(unsigned char lead, unsigned char trail) {
    return IsKanjiLead(lead) && trail >= 0x40 && !(lead == 0x9F && trail > 0xFC) && !(lead == 0xEB && trail > 0xBF);
}

// The scan ends at the set's terminating zero, so a zero byte is found in no set and ClassOf
// counts it as a byte character.
bool IsIn(const char* set, unsigned char c) {
    for (const char* s = set; *s != '\0'; ++s)
        if (static_cast<unsigned char>(*s) == c) return true;
    return false;
}

int ClassOf(unsigned char c) {
    if (IsIn(Digits, c)) return CapacityNumeric;
    return IsIn(Letters, c) ? CapacityAlphanumeric : CapacityByte;
}

// Leftover characters cost fewer bits than a full group: eight digits take 10 * 2 + 7 = 27 bits,
// or 41 with the mode indicator and the 10-bit count of version 1.
int PayloadBits(int mode, int n) {
    switch (mode) {
        case CapacityNumeric:
            return 10 * (n / 3) + (n % 3 == 1 ? 4 : n % 3 == 2 ? 7 : 0);
        case CapacityAlphanumeric:
            return 11 * (n / 2) + 6 * (n % 2);
        case CapacityByte:
            return 8 * n;
        default:
            return 13 * n;
    }
}

}  // namespace

int SegmentBits(int mode, int characters, int version) {
    return 4 + CountIndicatorBits[mode][GroupOf(version)] + PayloadBits(mode, characters);
}

int ModeCapacity(int mode, int version, int level) {
    const int bits = 8 * zel::VersionTable[version].dataCodewordCount[level];
    // The count must fit its own field, so an 8-bit indicator stops the search at 255 even if more
    // data bits are free.
    const int countLimit = (1 << CountIndicatorBits[mode][GroupOf(version)]) - 1;
    int n = 0;
    while (n < countLimit && SegmentBits(mode, n + 1, version) <= bits) ++n;
    return n;
}

int SmallestVersionHolding(int mode, int characters, int level, int fromVersion) {
    for (int version = fromVersion; version <= zel::VERSION_MAX; ++version) {
        if (ModeCapacity(mode, version, level) >= characters) return version;
    }
    return 0;
}

int SingleModeOf(const char* text, int length, int& characters) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    int mode = -1;
    characters = 0;
    for (int i = 0; i < length; ++characters) {
        // The pair is tested before the single byte, so a trail byte such as 0x41 isn't taken for
        // a letter. A lead byte at the end of the text falls through to ClassOf.
        const bool kanji = i + 1 < length && IsKanji(bytes[i], bytes[i + 1]);
        const int next = kanji ? CapacityKanji : ClassOf(bytes[i]);
        if (mode != -1 && next != mode) return -1;
        mode = next;
        i += kanji ? 2 : 1;
    }
    return mode;
}

std::string ModeCharacter(int mode, unsigned seed) {
    if (mode == CapacityNumeric) return {Digits[seed % 10]};
    if (mode == CapacityAlphanumeric) return {Letters[seed % 35]};
    if (mode == CapacityByte) {
        std::string bytes;  // every byte that is a byte-mode character whatever follows it
        // Kanji lead bytes are left out because a following byte could turn them into half of a
        // pair.
        for (int c = 1; c < 256; ++c)
            if (ClassOf(static_cast<unsigned char>(c)) == CapacityByte && !IsKanjiLead(static_cast<unsigned char>(c)))
                bytes += static_cast<char>(c);
        return {bytes[seed % bytes.size()]};
    }
    const unsigned pick = seed % 43;
    const auto lead = static_cast<unsigned char>(pick < 31 ? 0x81 + pick : 0xE0 + (pick - 31));
    // The trail moves on after all 43 leads have been used and spans 0x40 to 0xFC; lead 0xEB ends
    // earlier, hence the clamp below.
    auto trail = static_cast<unsigned char>(0x40 + seed / 43 % 0xBD);
    if (lead == 0xEB && trail > 0xBF) trail = 0xBF;
    return {static_cast<char>(lead), static_cast<char>(trail)};
}

}  // namespace zel::test
