// The segmentation in three streamed passes over one table, each entry read and written once
// per pass: long runs are found a word of eight bytes at a time, and the alphanumeric pass starts
// at its first pair, found eight entries at a time. tests/reference/segmentation.cpp takes the
// same steps byte by byte, with a block move per removal, and the tests and the segmentation
// fuzzer compare the tables after each step.
#include "data/segmentation.h"

#include <array>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstring>

#include "processor_features.h"
#include "word_lanes.h"

#if ZEL_VECTOR_CLASSIFYING
#include <immintrin.h>
#endif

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
        if (AlphanumericValues[byte] >= 0) classes[byte] = ModeAlphanumeric;
        if (byte >= '0' && byte <= '9') classes[byte] = ModeNumeric;
    }
    return classes;
}

constexpr std::array<std::uint8_t, 256> ByteClasses = MakeByteClasses();

// Class of the character at i; a Kanji character takes i and i + 1. Read without Kanji, a lead
// byte is a byte like any other above 7F.
template <bool Kanji>
std::uint8_t CharacterClass(const std::uint8_t* bytes, std::int32_t i, std::int32_t length) {
    const std::uint8_t byteClass = ByteClasses[bytes[i]];
    if (byteClass != KANJI_LEAD_CLASS) return byteClass;
    if constexpr (!Kanji) return ModeByte;
    return i <= length - 2 && IsKanjiPair(bytes[i], bytes[i + 1]) ? ModeKanji : ModeByte;
}

// A range of ASCII bytes per mode, tested in all eight bytes of a word at once: the low seven bits
// of a byte plus a constant stay within the byte, so no byte carries into the next. The constants
// are those additions: the high bit of a byte is set from the range's first byte on, and again past
// its last.
struct WordRange {
    std::uint64_t fromFirst;
    std::uint64_t pastLast;
};

constexpr WordRange MakeWordRange(std::uint8_t first, std::uint8_t last) {
    return {BYTE_LOW_BITS * static_cast<std::uint8_t>(0x80 - first),
            BYTE_LOW_BITS * static_cast<std::uint8_t>(0x7F - last)};
}

// By mode: the digits, the capitals, the ASCII bytes above Z, and none for Kanji (a range from 7F to
// 00 holds no byte). Every byte in them is of the mode, and they are the commonest bytes of each, so
// that a word they refuse is rare and is walked byte by byte.
constexpr WordRange WordRangeOfMode[4] = {MakeWordRange('0', '9'), MakeWordRange('A', 'Z'), MakeWordRange(0x5B, 0x7F),
                                          MakeWordRange(0x7F, 0x00)};

// High bit of each byte of `word` that lies in the range.
constexpr std::uint64_t BytesInRange(std::uint64_t word, const WordRange& range) {
    const std::uint64_t low = word & ~BYTE_HIGH_BITS;
    return (low + range.fromFirst) & ~(low + range.pastLast) & ~word & BYTE_HIGH_BITS;
}

static_assert(BytesInRange(0x7F3A39302F00FF80, WordRangeOfMode[ModeNumeric]) == 0x0000808000000000);
static_assert(BytesInRange(0x5B5A41403A202180, WordRangeOfMode[ModeAlphanumeric]) == 0x0080800000000000);
static_assert(BytesInRange(0x7F5B5A41201F00E1, WordRangeOfMode[ModeByte]) == 0x8080000000000000);
static_assert(BytesInRange(0x7F5B5A41201F00E1, WordRangeOfMode[ModeKanji]) == 0);

// First entry e from `from` on that forms a numeric and alphanumeric pair with entry e + 1, or
// count - 1 when none does. Mode values are 0 to 3, so the pair's sum is 1 exactly for those two
// modes; eight sums at a time come from two overlapping words of modes.
std::int32_t FirstMixedPair(const SegmentTable& table, std::int32_t from) {
    constexpr WordRange SumOfOne = MakeWordRange(1, 1);
    std::int32_t e = from;
    for (; e + 9 <= table.count; e += 8) {
        const std::uint64_t sums = LoadCells(table.modes + e) + LoadCells(table.modes + e + 1);
        const std::uint64_t mixed = BytesInRange(sums, SumOfOne);
        if (mixed != 0) return e + std::countr_zero(mixed) / 8;
    }
    while (e < table.count - 1 && table.modes[e] + table.modes[e + 1] != 1) ++e;
    return e;
}

// Mode and count indicator bits of each mode in one group, looked up once per pass.
struct SegmentHeaders {
    std::int32_t bits[4];
};

SegmentHeaders HeadersOf(VersionGroup group) {
    SegmentHeaders headers{};
    for (int mode = ModeNumeric; mode <= ModeKanji; ++mode) headers.bits[mode] = 4 + CountIndicatorWidths[mode][group];
    return headers;
}

// SegmentBitLength for a mode and group already known to be valid.
std::int32_t BitsOf(const SegmentHeaders& headers, std::uint8_t mode, std::int32_t length) {
    return headers.bits[mode & 3] + PayloadBits(mode, length);
}

struct Entry {
    std::uint8_t mode;
    std::int32_t length;
};

Entry LoadEntry(const SegmentTable& table, std::int32_t e) { return {table.modes[e], table.lengths[e]}; }

void StoreRun(SegmentTable& table, std::int32_t e, std::uint8_t mode, std::int32_t length) {
    table.modes[e] = mode;
    table.lengths[e] = length;
}

}  // namespace

std::int32_t SegmentBitLength(std::int32_t mode, std::int32_t length, VersionGroup group) {
    assert(mode >= ModeNumeric && mode <= ModeKanji && IsVersionGroup(group));
    return BitsOf(HeadersOf(group), static_cast<std::uint8_t>(mode), length);
}

bool IsKanjiPair(std::uint8_t lead, std::uint8_t trail) {
    const bool leadInRange = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xEB);
    return leadInRange && trail >= 0x40 && (lead != 0x9F || trail <= 0xFC) && (lead != 0xEB || trail <= 0xBF);
}

namespace {

// A word of eight bytes of the latest run's class extends it at once; any other word is walked
// byte by byte, a run stored when the next one begins, so the table is touched once per run.
template <bool Kanji>
void ClassifyRunsOf(const char* text, std::int32_t length, SegmentTable& table) {
    assert(length <= SEGMENT_TABLE_SIZE);
    table.count = 0;
    if (text == nullptr || length < 1) return;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
    std::int32_t e = 0;
    std::int32_t runStart = 0;
    std::uint8_t runMode = CharacterClass<Kanji>(bytes, 0, length);
    // Where the character at `at` is of another class, the run before it is stored.
    auto take = [&](std::uint8_t mode, std::int32_t at) {
        if (mode == runMode) return;
        StoreRun(table, e++, runMode, at - runStart);
        runStart = at;
        runMode = mode;
    };
    for (std::int32_t i = 0; i < length;) {
        // Only a run that took the whole last eight bytes is tried a word at a time.
        const WordRange& range = WordRangeOfMode[runMode];
        if (runStart <= i - 8)
            while (length - i >= 8 && BytesInRange(LoadCells(bytes + i), range) == BYTE_HIGH_BITS) i += 8;
        if (length - i >= 8 && (LoadCells(bytes + i) & BYTE_HIGH_BITS) == 0) {
            // No lead byte among the eight, so each byte is a character.
            for (std::int32_t k = i; k < i + 8; ++k) take(ByteClasses[bytes[k]], k);
            i += 8;
            continue;
        }
        // A Kanji character may end past the eight bytes; the next word starts after it.
        const std::int32_t stop = length - i < 8 ? length : i + 8;
        for (; i < stop; ++i) {
            const std::uint8_t mode = CharacterClass<Kanji>(bytes, i, length);
            take(mode, i);
            if (mode == ModeKanji) ++i;  // the trail byte belongs to the character
        }
    }
    StoreRun(table, e, runMode, length - runStart);
    table.count = e + 1;
}

#if ZEL_VECTOR_CLASSIFYING
// The vector codes see a block of bytes as three masks, bit k for byte k: the digits, the other
// alphanumeric characters, and the bytes above 7F. A run begins wherever the first two masks
// change from one byte to the next, so a block costs a few vector operations and each run a few
// more, however short the runs are: the bytes of a web address change class every four or five.
template <class Bytes>
struct BlockMasks {
    std::uint64_t digits;
    std::uint64_t letters;  // capitals and the nine symbols of the alphanumeric mode
    std::uint64_t high;
    Bytes modes;  // the class of each byte, read where a run begins
};

using Bytes16 = std::uint8_t __attribute__((vector_size(16)));
using Bytes32 = std::uint8_t __attribute__((vector_size(32)));

// The high bit of each byte lane of 16 bytes, one instruction; the 32-byte blocks have their own
// classification below. (64-byte vectors were tried: on an AMD EPYC they slowed the whole encode
// down by far more than they saved.)
inline std::uint64_t HighBitsOf(const Bytes16& v) {
    return static_cast<std::uint16_t>(_mm_movemask_epi8(reinterpret_cast<__m128i>(v)));
}

// The comparisons in GCC's and Clang's vector types: each range lowers to a subtraction, an
// unsigned minimum and an equality.
template <class Bytes>
[[gnu::always_inline]] inline void ClassifyBlock(const std::uint8_t* p, BlockMasks<Bytes>& m) {
    Bytes b;
    std::memcpy(&b, p, sizeof b);
    const auto digits = reinterpret_cast<Bytes>((b - '0') <= 9);
    // Capitals; of the symbols, * + - . / are the range 2A to 2F without the comma.
    const auto letters = reinterpret_cast<Bytes>(((b - 'A') <= 'Z' - 'A') | (((b - '*') <= '/' - '*') & (b != ',')) |
                                                 (b == ' ') | (b == '$') | (b == '%') | (b == ':'));
    // Comparisons give all ones, -1, where they hold: a digit 2 - 2, another letter 2 - 1.
    const Bytes modes = 2 * digits + letters + std::uint8_t{ModeByte};
    m = {HighBitsOf(digits), HighBitsOf(letters), HighBitsOf(b), modes};
}

#if ZEL_X86_FEATURES
// The same masks for 32 bytes with AVX2 byte shuffles: a byte's high nibble selects bits of one
// table, its low nibble bits of another, and their common bits say what the byte is. Bit 0: the
// symbols 20 24 25 2A 2B 2D 2E 2F; bit 1: the colon 3A; bit 2: a digit 30 to 39; bits 3 and 4: the
// capitals 41 to 4F and 50 to 5A. A byte above 7F has a high nibble with no bits. The masks go
// out by reference, as a caller built for the baseline may call it (unoptimised builds).
[[gnu::target("avx2")]] inline void ClassifyBlock(const std::uint8_t* p, BlockMasks<Bytes32>& m) {
    constexpr char DIGIT = 0x04, LETTER = 0x1B;
    const __m256i lowTable = _mm256_setr_epi8(0x15, 0x1C, 0x1C, 0x1C, 0x1D, 0x1D, 0x1C, 0x1C, 0x1C, 0x1C, 0x1B, 0x09,
                                              0x08, 0x09, 0x09, 0x09, 0x15, 0x1C, 0x1C, 0x1C, 0x1D, 0x1D, 0x1C, 0x1C,
                                              0x1C, 0x1C, 0x1B, 0x09, 0x08, 0x09, 0x09, 0x09);
    const __m256i highTable = _mm256_setr_epi8(0, 0, 0x01, 0x06, 0x08, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01,
                                               0x06, 0x08, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i bits =
        _mm256_and_si256(_mm256_shuffle_epi8(lowTable, _mm256_and_si256(b, nibble)),
                         _mm256_shuffle_epi8(highTable, _mm256_and_si256(_mm256_srli_epi16(b, 4), nibble)));
    // The digit bit moved to the top of its byte, and the bytes without a letter bit.
    const __m256i digitOnTop = _mm256_slli_epi16(bits, 7 - 2);
    const __m256i noLetter =
        _mm256_cmpeq_epi8(_mm256_and_si256(bits, _mm256_set1_epi8(LETTER)), _mm256_setzero_si256());
    static_assert((DIGIT & LETTER) == 0 && DIGIT == 1 << 2);
    // As comparisons give all ones: a digit 1 - 1 - 1 + 1, a letter 1 + 0 + 0 - 0, another byte 1 + 1.
    const __m256i digits = _mm256_cmpgt_epi8(_mm256_setzero_si256(), digitOnTop);
    const __m256i modes =
        _mm256_sub_epi8(_mm256_add_epi8(_mm256_set1_epi8(1), _mm256_add_epi8(digits, digits)), noLetter);
    m = {static_cast<std::uint32_t>(_mm256_movemask_epi8(digitOnTop)),
         static_cast<std::uint32_t>(~_mm256_movemask_epi8(noLetter)),
         static_cast<std::uint32_t>(_mm256_movemask_epi8(b)), reinterpret_cast<Bytes32>(modes)};
}
#endif

#if ZEL_X86_FEATURES
// The positions of the set bits of each byte value, lowest first, one a byte; the bytes past the
// value's set bits hold 0.
constexpr auto SetBitPositions = [] {
    std::array<std::uint64_t, 256> positions{};
    for (int value = 0; value < 256; ++value)
        for (int bit = 0, n = 0; bit < 8; ++bit)
            if ((value >> bit & 1) != 0) positions[value] |= std::uint64_t(bit) << (8 * n++);
    return positions;
}();

// The runs that begin at the `changes` of a whole block of 32 bytes at `at`, eight bytes a step
// with no branch per run, for blocks where classes change every few bytes: the set bits of eight
// changes give the new runs' starts, the lengths of the runs they end are the differences of
// consecutive starts, and one shuffle gathers the new runs' modes. Entry e is the open run, its
// mode stored and its length not yet. Each step writes eight entries, however few runs it ends;
// those past the runs are written again later, and as the block lies in the text, which has no
// more bytes than the table has entries, they stay in the table.
[[gnu::target("avx2")]] inline void StoreDenseChanges(std::uint32_t changes, const std::uint8_t* modes, std::int32_t at,
                                                      SegmentTable& table, std::int32_t& e, std::int32_t& runStart) {
    const __m256i previousLane = _mm256_setr_epi32(0, 0, 1, 2, 3, 4, 5, 6);
    for (int step = 0; step < 4; ++step) {
        const std::uint32_t bits = changes >> (8 * step) & 0xFF;
        const __m128i positions = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&SetBitPositions[bits]));
        const std::int32_t from = at + 8 * step;
        const __m256i starts = _mm256_add_epi32(_mm256_cvtepu8_epi32(positions), _mm256_set1_epi32(from));
        const __m256i previousStarts =
            _mm256_blend_epi32(_mm256_permutevar8x32_epi32(starts, previousLane), _mm256_set1_epi32(runStart), 1);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(table.lengths + e), _mm256_sub_epi32(starts, previousStarts));
        const __m128i stepModes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(modes + 8 * step));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(table.modes + e + 1), _mm_shuffle_epi8(stepModes, positions));
        e += std::popcount(bits);
        runStart = bits != 0 ? from + 31 - std::countl_zero(bits) : runStart;
    }
}
#endif

// ClassifyRunsOf a block of WIDTH bytes at a time: a run begins at each change of class; a
// block with a byte above 7F, read with Kanji, is walked byte by byte as above, and the next
// block begins after a Kanji character that ends past it. The last bytes are copied into a block
// of zeros, whose changes past the text are dropped. Entry e is the open run: its mode is stored
// when it begins, its length when it ends.
template <bool Kanji, class Bytes>
[[gnu::always_inline]] inline void ClassifyRunsByBlocks(const char* text, std::int32_t length, SegmentTable& table) {
    constexpr std::int32_t WIDTH = sizeof(Bytes);
    assert(length <= SEGMENT_TABLE_SIZE);
    table.count = 0;
    if (text == nullptr || length < 1) return;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
    std::int32_t e = 0;
    std::int32_t runStart = 0;
    std::uint8_t runMode = CharacterClass<Kanji>(bytes, 0, length);
    table.modes[0] = runMode;
    auto begin = [&](std::int32_t at, std::uint8_t mode) {
        table.lengths[e] = at - runStart;
        table.modes[++e] = mode;
        runStart = at;
        runMode = mode;
    };
    for (std::int32_t i = 0; i < length;) {
        const std::int32_t n = length - i < WIDTH ? length - i : WIDTH;
        BlockMasks<Bytes> m;
        if (n == WIDTH) {
            ClassifyBlock(bytes + i, m);
        } else {
            alignas(WIDTH) std::uint8_t last[WIDTH] = {};
            std::memcpy(last, bytes + i, static_cast<std::size_t>(n));
            ClassifyBlock(last, m);
        }
        const std::uint64_t inText = (std::uint64_t{1} << n) - 1;
        if (Kanji && (m.high & inText) != 0) {
            for (const std::int32_t stop = i + n; i < stop; ++i) {
                const std::uint8_t mode = CharacterClass<Kanji>(bytes, i, length);
                if (mode != runMode) begin(i, mode);
                if (mode == ModeKanji) ++i;  // the trail byte belongs to the character
            }
            continue;
        }
        // The byte before the block is of the run's class; after a Kanji character every byte
        // here is of another.
        const std::uint64_t changes =
            (((m.digits << 1 | (runMode == ModeNumeric)) ^ m.digits) |
             ((m.letters << 1 | (runMode == ModeAlphanumeric)) ^ m.letters) | (runMode == ModeKanji)) &
            inText;
        if (changes == 0) {
            i += n;
            continue;
        }
        alignas(WIDTH) std::uint8_t modes[WIDTH];
        std::memcpy(modes, &m.modes, sizeof modes);
        if (n == WIDTH && changes == inText) {
            // Every byte begins a run, as where two classes alternate: runs of one byte, whose
            // modes are the block's and whose lengths are copied from a block of ones. The
            // entries come to e + WIDTH, a byte of the text, so they stay in the table.
            static constexpr auto Ones = [] {
                std::array<std::int32_t, WIDTH> ones{};
                for (std::int32_t& one : ones) one = 1;
                return ones;
            }();
            table.lengths[e] = i - runStart;
            std::memcpy(table.modes + e + 1, modes, WIDTH);
            std::memcpy(table.lengths + e + 1, Ones.data(), sizeof Ones);
            e += WIDTH;
            runStart = i + WIDTH - 1;
            runMode = modes[WIDTH - 1];
            i += n;
            continue;
        }
#if ZEL_X86_FEATURES
        // A change every few bytes or more often; web addresses change about every five.
        constexpr int DENSE_CHANGES = 9;
        if constexpr (WIDTH == 32) {
            if (n == WIDTH && std::popcount(changes) >= DENSE_CHANGES) {
                StoreDenseChanges(static_cast<std::uint32_t>(changes), modes, i, table, e, runStart);
                runMode = table.modes[e];
                i += n;
                continue;
            }
        }
#endif
        for (std::uint64_t c = changes; c != 0; c &= c - 1) {
            const int k = std::countr_zero(c);
            begin(i + k, modes[k]);
        }
        i += n;
    }
    table.lengths[e] = length - runStart;
    table.count = e + 1;
}

template <bool Kanji>
void ClassifyRunsIn16Bytes(const char* text, std::int32_t length, SegmentTable& table) {
    ClassifyRunsByBlocks<Kanji, Bytes16>(text, length, table);
}

#if ZEL_X86_FEATURES
template <bool Kanji>
[[gnu::target("avx2"), gnu::flatten]] void ClassifyRunsIn32Bytes(const char* text, std::int32_t length,
                                                                 SegmentTable& table) {
    ClassifyRunsByBlocks<Kanji, Bytes32>(text, length, table);
}
#endif
#endif

template <bool Kanji>
void ClassifyRunsWithCode(ClassifyingCode code, const char* text, std::int32_t length, SegmentTable& table) {
#if ZEL_VECTOR_CLASSIFYING
#if ZEL_X86_FEATURES
    if (code == ClassifyingCode::VECTORS_32) return ClassifyRunsIn32Bytes<Kanji>(text, length, table);
#endif
    if (code == ClassifyingCode::VECTORS_16) return ClassifyRunsIn16Bytes<Kanji>(text, length, table);
#endif
    static_cast<void>(code);
    ClassifyRunsOf<Kanji>(text, length, table);
}

// The widest code this processor runs.
ClassifyingCode WidestClassifyingCode() {
    for (ClassifyingCode code : {ClassifyingCode::VECTORS_32, ClassifyingCode::VECTORS_16})
        if (ClassifyingCodeAvailable(code)) return code;
    return ClassifyingCode::WORDS;
}

}  // namespace

bool ClassifyingCodeAvailable(ClassifyingCode code) {
    switch (code) {
        case ClassifyingCode::WORDS:
            return true;
        case ClassifyingCode::VECTORS_16:
            return ZEL_VECTOR_CLASSIFYING != 0;
        case ClassifyingCode::VECTORS_32:
            return ZEL_VECTOR_CLASSIFYING && ProcessorHasAvx2();
    }
    return false;
}

void ClassifyRunsWith(ClassifyingCode code, const char* text, std::int32_t length, const TextReading& reading,
                      SegmentTable& table) {
    assert(ClassifyingCodeAvailable(code));
    if (reading.kanji) {
        ClassifyRunsWithCode<true>(code, text, length, table);
    } else {
        ClassifyRunsWithCode<false>(code, text, length, table);
    }
}

void ClassifyRuns(const char* text, std::int32_t length, SegmentTable& table) {
    ClassifyRuns(text, length, SHIFT_JIS_READING, table);
}

void ClassifyRuns(const char* text, std::int32_t length, const TextReading& reading, SegmentTable& table) {
    ClassifyRunsWith(WidestClassifyingCode(), text, length, reading, table);
}

// The pair under examination is held in `first` and `second`; entries before it are final at
// 0 to done - 1 and those after it are read from `next` on, so the table is read and written
// once per entry. After every rework the pair that now stands is examined; the pass never goes
// back.
void MergeAlphanumericPass(VersionGroup group, SegmentTable& table) {
    assert(IsVersionGroup(group));
    const std::int32_t end = table.count;
    // The entries before the first mixed pair stay as they are.
    const std::int32_t start = FirstMixedPair(table, 0);
    if (start >= end - 1) return;
    const SegmentHeaders headers = HeadersOf(group);
    std::int32_t done = start;
    std::int32_t next = start + 2;
    Entry first = LoadEntry(table, start);
    Entry second = LoadEntry(table, start + 1);
    bool secondAsStored = true;  // `second` is entry next - 1 as the table holds it
    auto advance = [&] {
        first = second;
        if (next < end) second = LoadEntry(table, next);
        secondAsStored = true;
        return next++ < end;
    };
    for (bool paired = true; paired;) {
        const bool mixed = (first.mode == ModeNumeric && second.mode == ModeAlphanumeric) ||
                           (first.mode == ModeAlphanumeric && second.mode == ModeNumeric);
        std::int32_t pairBits = 0, firstBits = 0, secondBits = 0;
        if (mixed) {
            pairBits = BitsOf(headers, ModeAlphanumeric, first.length + second.length);
            firstBits = BitsOf(headers, first.mode, first.length);
            secondBits = BitsOf(headers, second.mode, second.length);
        }
        if (!mixed || firstBits + secondBits <= pairBits) {
            StoreRun(table, done++, first.mode, first.length);
            // A next pair that is mixed, or holds a reworked entry, is examined in turn.
            if (!secondAsStored || next >= end || second.mode + table.modes[next] == 1) {
                paired = advance();
                continue;
            }
            // The entries from `second` on are as the table holds them: those up to the next mixed
            // pair stay as they are, moved down in one block over the entries merged away.
            const std::int32_t from = next - 1;
            const std::int32_t pair = FirstMixedPair(table, next);
            if (done != from) {
                const auto moved = static_cast<std::size_t>(pair - from);
                std::memmove(table.modes + done, table.modes + from, moved);
                std::memmove(table.lengths + done, table.lengths + from, moved * sizeof table.lengths[0]);
            }
            done += pair - from;
            next = pair + 1;
            second = LoadEntry(table, pair);
            paired = advance();
            continue;
        }
        // Moving a member into a byte neighbour, the other member kept, against the joined pair: the
        // neighbour grows by eight bits a byte whatever its length.
        auto byteOptionPasses = [&](std::int32_t member, std::int32_t otherBits) {
            return PayloadBits(ModeByte, member) + otherBits <= pairBits;
        };
        if (done > 0 && table.modes[done - 1] == ModeByte && byteOptionPasses(first.length, secondBits)) {
            table.lengths[done - 1] += first.length;
            paired = advance();
        } else if (next < end && table.modes[next] == ModeByte && byteOptionPasses(second.length, firstBits)) {
            second = {ModeByte, second.length + table.lengths[next++]};
            secondAsStored = false;
        } else {
            if (next < end && table.modes[next] == ModeAlphanumeric) second.length += table.lengths[next++];
            second = {ModeAlphanumeric, first.length + second.length};
            paired = advance();
        }
    }
    StoreRun(table, done++, first.mode, first.length);
    table.count = done;
}

// The same streaming as the alphanumeric pass, with the final entries used as a stack: the step
// back after a merge takes the last of them back into the pair. The pair carries the bits of its
// members, each worked out once, when the entry is read or made.
void MergeBytePass(VersionGroup group, SegmentTable& table) {
    assert(IsVersionGroup(group));
    const std::int32_t end = table.count;
    if (end < 2) return;
    // A byte neighbour that is joined saves its mode and count indicators.
    const SegmentHeaders headers = HeadersOf(group);
    const std::int32_t neighbourCredit = headers.bits[ModeByte];
    struct Costed {
        Entry entry;
        std::int32_t bits;
    };
    auto load = [&](std::int32_t e) {
        const Entry entry = LoadEntry(table, e);
        return Costed{entry, BitsOf(headers, entry.mode, entry.length)};
    };
    std::int32_t done = 0;
    std::int32_t next = 2;
    Costed first = load(0);
    Costed second = load(1);
    for (bool paired = true; paired;) {
        const bool byteBefore = done > 0 && table.modes[done - 1] == ModeByte;
        const bool byteAfter = next < end && table.modes[next] == ModeByte;
        const std::int32_t length = first.entry.length + second.entry.length;
        const std::int32_t byteBits =
            BitsOf(headers, ModeByte, length) - (byteBefore ? neighbourCredit : 0) - (byteAfter ? neighbourCredit : 0);
        if (first.bits + second.bits > byteBits) {
            std::int32_t merged = length;
            if (byteBefore) merged += table.lengths[--done];
            if (byteAfter) merged += table.lengths[next++];
            const Costed joined = {{ModeByte, merged}, BitsOf(headers, ModeByte, merged)};
            if (done > 0) {
                // The merged segment is weighed against the entry before it.
                second = joined;
                first = load(--done);
                continue;
            }
            first = joined;
        } else {
            StoreRun(table, done++, first.entry.mode, first.entry.length);
            first = second;
        }
        paired = next < end;
        if (paired) second = load(next++);
    }
    StoreRun(table, done++, first.entry.mode, first.entry.length);
    table.count = done;
}

namespace {

// Six times the bits a character of each mode costs at its cheapest, so that the thirds and
// halves stay whole: 10/3, 11/2, 8 and 13/2 bits a byte. The runs of the longest text cost at
// most 48 * 7089 sixths.
constexpr std::int32_t SixthsOfModeByte[4] = {20, 33, 48, 39};

#if ZEL_VECTOR_CLASSIFYING
// The sixths of the entries from `e` on, eight a step, leaving `e` at the first entry left out:
// each entry's sixths made from comparisons of its mode, and the lengths, at most 7089, in 16-bit
// lanes for one multiply-add of pairs.
std::int32_t SixthsOfEightEntrySteps(const SegmentTable& runs, std::int32_t& e) {
    auto over = [](int mode) { return _mm_set1_epi8(static_cast<char>(SixthsOfModeByte[mode] - SixthsOfModeByte[0])); };
    __m128i sums = _mm_setzero_si128();
    for (; e + 8 <= runs.count; e += 8) {
        const __m128i modes =
            _mm_and_si128(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(runs.modes + e)), _mm_set1_epi8(3));
        __m128i sixths = _mm_set1_epi8(static_cast<char>(SixthsOfModeByte[0]));
        for (int mode = 1; mode < 4; ++mode)
            sixths = _mm_add_epi8(
                sixths, _mm_and_si128(_mm_cmpeq_epi8(modes, _mm_set1_epi8(static_cast<char>(mode))), over(mode)));
        const __m128i lengths =
            _mm_packs_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(runs.lengths + e)),
                            _mm_loadu_si128(reinterpret_cast<const __m128i*>(runs.lengths + e + 4)));
        sums = _mm_add_epi32(sums, _mm_madd_epi16(_mm_unpacklo_epi8(sixths, _mm_setzero_si128()), lengths));
    }
    sums = _mm_add_epi32(sums, _mm_shuffle_epi32(sums, 0x4E));
    sums = _mm_add_epi32(sums, _mm_shuffle_epi32(sums, 0xB1));
    return _mm_cvtsi128_si32(sums);
}
#endif

}  // namespace

std::int32_t ShortestPayloadBits(const SegmentTable& runs) {
    std::int32_t e = 0;
    std::int32_t sixths = 0;
#if ZEL_VECTOR_CLASSIFYING
    sixths = SixthsOfEightEntrySteps(runs, e);
#endif
    for (; e < runs.count; ++e) sixths += SixthsOfModeByte[runs.modes[e] & 3] * runs.lengths[e];
    return (sixths + 5) / 6;
}

bool BuildDataStream(const char* text, std::int32_t length, VersionGroup group, SegmentTable& table,
                     DataBitBuffer& data) {
    ClassifyRuns(text, length, table);
    return BuildDataStreamFromRuns(text, group, table, data);
}

bool BuildDataStreamFromRuns(const char* text, VersionGroup group, SegmentTable& table, DataBitBuffer& data) {
    return BuildDataStreamFromRuns(text, group, SHIFT_JIS_READING, table, data);
}

bool BuildDataStreamFromRuns(const char* text, VersionGroup group, const TextReading& reading, SegmentTable& table,
                             DataBitBuffer& data) {
    MergeAlphanumericPass(group, table);
    MergeBytePass(group, table);
    return WriteDataStream(text, group, reading, table, data);
}

}  // namespace zel
