/*
 * Builds the texts that the encoder is given and the readers must return, all reproducible: the
 * same arguments give the same bytes. MakeCaseText chooses a generator by kind, sizes the text as
 * a share of ModeCapacity and derives the seed from kind, version and level. Single-mode texts
 * come from MakeModeText, the others from shuffled byte windows or from a fixed unit repeated from
 * a shifting start. Random draws advance a 64-bit state held by the caller, so nothing carries
 * over between calls. No generator emits a 0 byte, because the texts are passed on as C strings.
 */
#include "case_texts.h"

#include <algorithm>

#include "support/mode_capacity.h"

namespace zel::test {

namespace {

constexpr char AlphanumericSet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
// Leaves out the array's terminating NUL, which sizeof would count as a 46th character.
constexpr int ALPHANUMERIC_COUNT = 45;
// The first and last characters of the two Shift JIS ranges that Kanji mode covers, 8140 to 9FFC
// and E040 to EBBF.
constexpr std::uint8_t KanjiBoundaries[] = {0x81, 0x40, 0x9F, 0xFC, 0xE0, 0x40, 0xEB, 0xBF};

// Each one strings together runs whose merging the segmentation decides differently
// per version group; repeated to the length a case needs.
constexpr char MIXED_ALPHANUMERIC_UNIT[] =
    "AB123456CD A1B2C3 ABCDEFGH1234 AB1234567CD AB12345678CD AB123456789CD 123ABC ABC1234567890DEF ";
constexpr char MIXED_BYTE_UNIT[] = "a1|a1A|aA11|11Aa|a123456b|abc123|12345678901234567890abc|hello|HELLO WORLD|7x#";
// Runs of eight Kanji characters stay Kanji between the other modes; the shorter
// pairs and the near-Kanji byte pairs around them end up in byte segments.
#define KANJI_RUN "\x81\x40\x9F\xFC\xE0\x40\xEB\xBF\x93\x5F\xE4\xAA\x81\x7F\xE9\x41"
// The literal is split because a hex escape swallows every hex digit after it: joined up, \xA0 and
// abc would be one oversized escape. 9FFD, EBC0 and 813F each lie one step outside a Kanji range.
constexpr char MIXED_KANJI_UNIT[] =
    "\x88\x9F\x88\xA0"
    "abc" KANJI_RUN "0123456789012" KANJI_RUN "HELLO WORLD 12345" KANJI_RUN
    "\x9F\xFD"
    "\xEB\xC0"
    "\x81\x3F"
    "1\x82"
    "!" KANJI_RUN "\xFF\x01";
#undef KANJI_RUN

// One SplitMix64 step. The state advances in place, so repeated calls on the same variable walk
// through the sequence.
std::uint64_t NextRandom(std::uint64_t& state) {
    state += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Gives 0 to limit - 1; limit must be above 0, as it is the divisor.
int RandomBelow(std::uint64_t& state, int limit) {
    return static_cast<int>(NextRandom(state) % static_cast<std::uint64_t>(limit));
}

bool IsAlphanumeric(int byte) {
    return byte != 0 && std::find(AlphanumericSet, AlphanumericSet + ALPHANUMERIC_COUNT, byte) !=
                            AlphanumericSet + ALPHANUMERIC_COUNT;
}

bool IsKanjiLead(int byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xEB); }

// Bytes that are byte mode on their own and can never begin a Kanji character.
std::string ByteModeAlphabet() {
    std::string alphabet;
    // Starting at 1 keeps NUL out. Of the 255 values, 45 are alphanumeric and 31 + 12 are Kanji
    // leads, which leaves 167.
    for (int byte = 1; byte <= 255; ++byte) {
        if (!IsAlphanumeric(byte) && !IsKanjiLead(byte)) alphabet.push_back(static_cast<char>(byte));
    }
    return alphabet;
}

void AppendKanji(std::string& text, std::uint64_t& state) {
    const int lead = RandomBelow(state, 2) == 0 ? 0x81 + RandomBelow(state, 31) : 0xE0 + RandomBelow(state, 12);
    const int lastTrail = lead == 0x9F ? 0xFC : lead == 0xEB ? 0xBF : 0xFC;
    // The draw stops one short of lastTrail, and stepping over 7F makes up for it. For lead EB the
    // 127 draws 40 to BE become 40 to 7E and 80 to BF.
    int trail = 0x40 + RandomBelow(state, lastTrail - 0x40);
    if (trail >= 0x7F) ++trail;  // 7F is no Shift JIS trail byte
    text.push_back(static_cast<char>(lead));
    text.push_back(static_cast<char>(trail));
}

// Every window of 255 bytes is a shuffle of all the values 1 to 255.
std::string MakeShuffledBytes(int count, std::uint64_t seed) {
    std::string text;
    std::uint8_t window[255];
    while (static_cast<int>(text.size()) < count) {
        for (int i = 0; i < 255; ++i) window[i] = static_cast<std::uint8_t>(i + 1);
        for (int i = 254; i > 0; --i) std::swap(window[i], window[RandomBelow(seed, i + 1)]);
        text.append(reinterpret_cast<const char*>(window), 255);
    }
    // Cuts the last window short: 300 bytes are one full shuffle and 45 bytes of the next.
    text.resize(static_cast<std::size_t>(count));
    return text;
}

// Takes count bytes of the endlessly repeated unit from position start. Both ends fall anywhere in
// the unit, so a two-byte Kanji character may be cut in half there.
std::string RepeatUnit(const char* unit, int count, int start) {
    const std::string pattern(unit);
    std::string text;
    for (int i = 0; i < count; ++i) text.push_back(pattern[static_cast<std::size_t>(start + i) % pattern.size()]);
    return text;
}

}  // namespace

const char* TextKindName(int kind) {
    // Indexed by TextKind, so the order must follow the enum, and kind must lie in 0 to 6.
    constexpr const char* names[TEXT_KIND_COUNT] = {
        "Digits", "Alphanumeric", "Bytes", "Kanji", "MixedAlphanumericPass", "MixedBytePass", "MixedKanji"};
    return names[kind];
}

std::string MakeModeText(int mode, int count, std::uint64_t seed) {
    std::string text;
    if (mode == CapacityKanji) {
        // Counts of 4 and more get all four boundary characters, smaller ones just the first few;
        // a character is two bytes.
        text.assign(reinterpret_cast<const char*>(KanjiBoundaries), std::min(2 * count, 8));
        while (static_cast<int>(text.size()) < 2 * count) AppendKanji(text, seed);
        return text;
    }
    const std::string byteAlphabet = ByteModeAlphabet();
    const int offset = RandomBelow(seed, 255);
    for (int i = 0; i < count; ++i) {
        if (mode == CapacityNumeric) {
            text.push_back(static_cast<char>('0' + RandomBelow(seed, 10)));
        } else if (mode == CapacityAlphanumeric) {
            // A step prime to 45: every 45 characters in a row are the whole set.
            text.push_back(AlphanumericSet[(offset + 7 * i) % ALPHANUMERIC_COUNT]);
        } else {
            text.push_back(
                byteAlphabet[static_cast<std::size_t>(RandomBelow(seed, static_cast<int>(byteAlphabet.size())))]);
        }
    }
    return text;
}

std::string MakeCaseText(int kind, int version, int level, int percent) {
    // Version and level together reach at most 40 * 4 + 3 = 163, below the 1000 between kinds, so
    // no two cases share a seed.
    const std::uint64_t seed = static_cast<std::uint64_t>(kind * 1000 + version * 4 + level);
    // Rounds down but never to an empty text: 70 per cent of the 17 bytes of version 1 at level L
    // gives 11.
    const auto fill = [&](int mode) { return std::max(1, ModeCapacity(mode, version, level) * percent / 100); };
    const int start = version + 7 * level;
    switch (kind) {
        case KindDigits:
            return MakeModeText(CapacityNumeric, fill(CapacityNumeric), seed);
        case KindAlphanumeric:
            return MakeModeText(CapacityAlphanumeric, fill(CapacityAlphanumeric), seed);
        case KindBytes:
            return MakeShuffledBytes(fill(CapacityByte), seed);
        case KindKanji:
            // At least four characters, to keep all the boundary ones. That still fits the
            // smallest case: version 1 at level H holds exactly 4, of which 60 per cent would be
            // 2.
            return MakeModeText(CapacityKanji, std::max(4, fill(CapacityKanji)), seed);
        case KindMixedAlphanumericPass:
            return RepeatUnit(MIXED_ALPHANUMERIC_UNIT, fill(CapacityByte), start);
        case KindMixedBytePass:
            return RepeatUnit(MIXED_BYTE_UNIT, fill(CapacityByte), start);
        default:
            return RepeatUnit(MIXED_KANJI_UNIT, fill(CapacityByte), start);
    }
}

std::string MakeAlternatingText(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text.push_back(i % 2 == 0 ? static_cast<char>('0' + (i / 2) % 10) : static_cast<char>('A' + (i / 2) % 26));
    }
    return text;
}

std::string HexBytes(const std::string& bytes, std::size_t from, std::size_t count) {
    constexpr char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (std::size_t i = from; i < bytes.size() && i < from + count; ++i) {
        // A plain char may be signed; without the cast, bytes from 80 up could give a negative
        // index into digits.
        const auto byte = static_cast<std::uint8_t>(bytes[i]);
        hex.push_back(digits[byte >> 4]);
        hex.push_back(digits[byte & 15]);
        hex.push_back(' ');
    }
    if (!hex.empty()) hex.pop_back();
    return hex;
}

}  // namespace zel::test
