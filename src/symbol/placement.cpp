// Codeword placement into column bitmaps: within a column pair, a run of rows where both cells
// are data takes twice its length of bits at once, split into the two columns; cells beside a
// function cell go one by one. The symbols of one lane take each pair's runs from a table made at
// compile time. Where PDEP is fast, each word of a pair's cells takes its bits with one deposit
// instead, whatever its runs: in the symbols of one lane from cell words made at compile time, in
// the wider ones from the function plane. tests/reference/placement.h walks the zigzag one cell at
// a time, and the tests and the placement fuzzer compare them on every version.
#include "symbol/placement.h"

#include <array>
#include <bit>
#include <cassert>
#include <cstring>

#include "processor_features.h"
#include "symbol/function_patterns.h"
#include "version_table.h"
#include "word_lanes.h"

#if ZEL_BIT_DEPOSIT_PLACEMENT
#include <immintrin.h>
#endif

namespace zel {

namespace {

constexpr int TIMING_COLUMN = 6;
constexpr int RUN_LIMIT = 32;  // rows of a pair whose bits fit one word

// Room for the longest sequence, its remainder bits and the reads past them, in whole steps of
// the byte reversal.
constexpr int STREAM_STEP = 32;  // bytes of the widest reversal step
constexpr int STREAM_BYTES = (CODEWORD_LIMIT + 1 + 9 + STREAM_STEP - 1) / STREAM_STEP * STREAM_STEP;

// The codeword bits in sequence order, bit 7 of each codeword first, with zero bytes past the
// sequence as far as any read reaches; `reversed` holds the same bytes with their bits in the
// opposite order, so that bit t of the sequence is bit t % 8 of its byte t / 8. `next` counts
// the bits taken.
struct CodewordBits {
    std::uint8_t bytes[STREAM_BYTES];
    std::uint8_t reversed[STREAM_BYTES];
    std::int32_t next;
};

// The word-pair helpers change their argument in place: a vector passed by value would be
// passed differently by a 32-bit build without SSE, which the compilers warn about.

// Bit i of each byte to bit 7 - i.
template <class Word>
constexpr void ReverseBitsInBytes(Word& v) {
    v = ((v >> 1) & 0x5555555555555555) | ((v & 0x5555555555555555) << 1);
    v = ((v >> 2) & 0x3333333333333333) | ((v & 0x3333333333333333) << 2);
    v = ((v >> 4) & 0x0F0F0F0F0F0F0F0F) | ((v & 0x0F0F0F0F0F0F0F0F) << 4);
}

// Test values for the helpers above and below, each bit in the place it should go.
template <void (*Change)(std::uint64_t&)>
constexpr std::uint64_t Changed(std::uint64_t v) {
    Change(v);
    return v;
}

static_assert(Changed<ReverseBitsInBytes>(0x0180) == 0x8001 && Changed<ReverseBitsInBytes>(0x16) == 0x68);

// bits.reversed from bits.bytes, bytes 0 .. span - 1, sixteen a step.
void ReverseBytes(CodewordBits& bits, std::int32_t span) {
    for (std::int32_t i = 0; i < span; i += 16) {
        WordPair v;
        std::memcpy(&v, bits.bytes + i, sizeof v);
        ReverseBitsInBytes(v);
        std::memcpy(bits.reversed + i, &v, sizeof v);
    }
}

#if ZEL_BIT_DEPOSIT_PLACEMENT
// Each number 0..15 with its four bits in the opposite order, and the same moved to the high half
// of a byte.
constexpr auto ReversedNibbles = [] {
    std::array<std::array<std::uint8_t, 16>, 2> table{};
    for (unsigned i = 0; i < 16; ++i) {
        const auto reversed = static_cast<std::uint8_t>((i & 1) << 3 | (i & 2) << 1 | (i & 4) >> 1 | (i & 8) >> 3);
        table[0][i] = reversed;
        table[1][i] = static_cast<std::uint8_t>(reversed << 4);
    }
    return table;
}();

static_assert(ReversedNibbles[0][1] == 8 && ReversedNibbles[0][6] == 6 && ReversedNibbles[1][3] == 0xC0);

// The bytes 0 .. count - 1 of the sequence with zero bytes after them, and the same reversed,
// into bits.bytes and bits.reversed, 32 bytes a step with AVX2: the two halves of every byte
// reversed by a lookup each, a shuffle, and exchanged. The sequence's room is whole steps. Each
// step loads the sequence itself, whose bytes were written long before, rather than a copy just
// made, whose narrower stores a wide load would wait for. The sequence's bytes past `count` are
// read and cleared; a step past its last byte takes them from a copy.
[[gnu::target("avx2")]] void StartBitsWithAvx2(CodewordBits& bits, const CodewordSequence& codewords,
                                               std::int32_t count, std::int32_t span) {
    const __m256i reversedLow =
        _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(ReversedNibbles[0].data())));
    const __m256i reversedHigh =
        _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(ReversedNibbles[1].data())));
    const __m256i lowHalves = _mm256_set1_epi8(0x0F);
    const __m256i byteIndex = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                                               21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
    for (std::int32_t i = 0; i < span; i += STREAM_STEP) {
        const std::int32_t left = count - i < 0 ? 0 : count - i < STREAM_STEP ? count - i : STREAM_STEP;
        __m256i v;
        if (i + STREAM_STEP <= CODEWORD_LIMIT) {
            v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(codewords.bytes + i));
        } else {
            std::uint8_t last[STREAM_STEP] = {};
            if (left > 0) std::memcpy(last, codewords.bytes + i, static_cast<std::size_t>(left));
            v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(last));
        }
        v = _mm256_and_si256(v, _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(left)), byteIndex));
        const __m256i low = _mm256_and_si256(v, lowHalves);
        const __m256i high = _mm256_and_si256(_mm256_srli_epi16(v, 4), lowHalves);
        const __m256i reversed =
            _mm256_or_si256(_mm256_shuffle_epi8(reversedHigh, low), _mm256_shuffle_epi8(reversedLow, high));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(bits.bytes + i), v);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(bits.reversed + i), reversed);
    }
}
#endif

// The sequence, cut to what the symbol of `size` modules holds: the placement stops where the
// data cells run out, and the cells past a shorter sequence's end take 0 bits. With `wide` and
// a processor with AVX2 the bytes are copied and reversed 32 a step; both give the same bits.
void StartBits(CodewordBits& bits, const CodewordSequence& codewords, int size, bool wide) {
    const std::int32_t held = VersionTable[VersionOfSize(size)].codewordCount + 1;  // with the remainder bits
    const std::int32_t count = codewords.count < held ? codewords.count : held;
    const std::int32_t span = (held + 9 + STREAM_STEP - 1) / STREAM_STEP * STREAM_STEP;
    bits.next = 0;
#if ZEL_BIT_DEPOSIT_PLACEMENT
    if (wide && ProcessorHasAvx2()) {
        StartBitsWithAvx2(bits, codewords, count, span);
        return;
    }
#endif
    static_cast<void>(wide);
    std::memcpy(bits.bytes, codewords.bytes, static_cast<std::size_t>(count));
    std::memset(bits.bytes + count, 0, static_cast<std::size_t>(span - count));
    ReverseBytes(bits, span);
}

// The 64 bits from bit `next`, the first of them in bit 63: eight bytes from the current byte,
// topped up by the current bit offset from the eight after it, which only the ninth byte adds to.
std::uint64_t WindowFirstHighest(const CodewordBits& bits, std::int32_t next) {
    const std::int32_t at = next >> 3;
    const int offset = next & 7;
    return LoadBigEndian(bits.bytes + at) << offset | LoadBigEndian(bits.bytes + at + 1) >> (8 - offset);
}

// The same with the first of them in bit 0, from the reversed bytes.
std::uint64_t WindowFirstLowest(const CodewordBits& bits, std::int32_t next) {
    const std::int32_t at = next >> 3;
    const int offset = next & 7;
    return LoadCells(bits.reversed + at) >> offset | LoadCells(bits.reversed + at + 1) << (8 - offset);
}

// The `n` bits from bit `next`, 1 to 64, the first of them in bit n - 1; `next` moves past them.
// A caller may keep `next` in a register of its own, which the byte loads could otherwise alias.
std::uint64_t TakeFirstHighest(const CodewordBits& bits, std::int32_t& next, int n) {
    const std::uint64_t window = WindowFirstHighest(bits, next);
    next += n;
    return window >> (64 - n);
}

// The same with the first of them in bit 0.
std::uint64_t TakeFirstLowest(const CodewordBits& bits, std::int32_t& next, int n) {
    const std::uint64_t window = WindowFirstLowest(bits, next);
    next += n;
    return window & (~std::uint64_t{0} >> (64 - n));
}

// Bits i and i + shift change places wherever bit i of `mask` is set (a delta swap).
template <class Word>
constexpr void SwapBitsApart(Word& v, int shift, std::uint64_t mask) {
    const Word t = (v ^ (v >> shift)) & mask;
    v ^= t ^ (t << shift);
}

// The five exchanges that take bit 2 i of a word to bit i and bit 2 i + 1 to bit 32 + i.
constexpr int SPLIT_STEPS = 5;
constexpr int SplitShifts[SPLIT_STEPS] = {1, 2, 4, 8, 16};
constexpr std::uint64_t SplitMasks[SPLIT_STEPS] = {0x2222222222222222, 0x0C0C0C0C0C0C0C0C, 0x00F000F000F000F0,
                                                   0x0000FF000000FF00, 0x00000000FFFF0000};

// Bit 2 i of v to bit i and bit 2 i + 1 to bit 32 + i.
template <class Word>
constexpr void SeparateEvenAndOddBits(Word& v) {
#pragma GCC unroll 5
    for (int k = 0; k < SPLIT_STEPS; ++k) SwapBitsApart(v, SplitShifts[k], SplitMasks[k]);
}

// SeparateEvenAndOddBits undone, its exchanges in the opposite order.
template <class Word>
constexpr void InterleaveHalves(Word& v) {
#pragma GCC unroll 5
    for (int k = SPLIT_STEPS - 1; k >= 0; --k) SwapBitsApart(v, SplitShifts[k], SplitMasks[k]);
}

static_assert(Changed<SeparateEvenAndOddBits>(0x5555555555555555) == 0x00000000FFFFFFFF);
static_assert(Changed<SeparateEvenAndOddBits>(0x8000000000000001) == 0x8000000000000001);
static_assert(Changed<SeparateEvenAndOddBits>(0x6) == 0x0000000100000002);
static_assert(Changed<InterleaveHalves>(0x0000000100000002) == 0x6);
static_assert(Changed<InterleaveHalves>(Changed<SeparateEvenAndOddBits>(0x0123456789ABCDEF)) == 0x0123456789ABCDEF);

// One lane of a column pair with its two columns interleaved, rows 0..31 in word 0 and 32..63
// in word 1: row r's two cells are bits 2 r and 2 r + 1 (r mod 32), the cell the walk reaches
// first in the lower bit going down and in the higher going up. The walk's cells are then in
// bit order, ascending going down and descending going up, and each run of data cells takes
// that many bits of the sequence at once.
struct PairLane {
    std::uint64_t words[2];
};

// The words of a PairLane from the lane's cells of the column the walk reaches first in each row
// and of the other one.
template <class Word>
constexpr void InterleavePair(Word (&lane)[2], std::uint64_t first, std::uint64_t second) {
    lane[0] = (first & 0xFFFFFFFF) | second << 32;
    lane[1] = (first >> 32) | (second & 0xFFFFFFFF00000000);
    InterleaveHalves(lane[0]);
    InterleaveHalves(lane[1]);
}

// A run of cells from bit `low` of the lane (0 to 127), the run within the lane. Both words are
// written without a branch or an index, so that they stay in registers.
void Deposit(PairLane& lane, std::uint64_t run, int low) {
    const int shift = low % 64;
    const std::uint64_t shifted = run << shift;
    const std::uint64_t carried = shift == 0 ? 0 : run >> (64 - shift);
    const bool second = low >= 64;
    lane.words[0] |= second ? 0 : shifted;
    lane.words[1] |= second ? shifted : carried;
}

// Rows where both cells are data or neither: each run of data rows, up to 32, is one run of
// cells twice as long.
template <bool UPWARD>
void PlaceRowRuns(const CodewordBits& bits, std::int32_t& next, PairLane& dark, std::uint64_t rows) {
    while (rows != 0) {
        if constexpr (UPWARD) {
            const int top = 63 - std::countl_zero(rows);
            int k = std::countl_one(rows << (63 - top));
            k = k < RUN_LIMIT ? k : RUN_LIMIT;
            const int low = top - k + 1;
            Deposit(dark, TakeFirstHighest(bits, next, 2 * k), 2 * low);
            rows &= (std::uint64_t{1} << low) - 1;  // the run was the highest rows left
        } else {
            const int low = std::countr_zero(rows);
            int k = std::countr_one(rows >> low);
            k = k < RUN_LIMIT ? k : RUN_LIMIT;
            Deposit(dark, TakeFirstLowest(bits, next, 2 * k), 2 * low);
            rows = low + k == 64 ? 0 : rows & (~std::uint64_t{0} << (low + k));
        }
    }
}

// Rows with a single data cell as well: the runs of the interleaved data cells, word by word.
template <bool UPWARD>
void PlaceCellRuns(const CodewordBits& bits, std::int32_t& next, PairLane& dark, const WordPair& cells) {
    for (int i = 0; i < 2; ++i) {
        const int h = UPWARD ? 1 - i : i;
        std::uint64_t left = cells[h];
        while (left != 0) {
            if constexpr (UPWARD) {
                const int top = 63 - std::countl_zero(left);
                const int count = std::countl_one(left << (63 - top));
                const int low = top - count + 1;
                dark.words[h] |= TakeFirstHighest(bits, next, count) << low;
                left &= (std::uint64_t{1} << low) - 1;
            } else {
                const int low = std::countr_zero(left);
                const int count = std::countr_one(left >> low);
                dark.words[h] |= TakeFirstLowest(bits, next, count) << low;
                left &= left + (left & (~left + 1));  // the lowest run of ones carried away
            }
        }
    }
}

// The data cells of lane w of the pair whose right column is `right`, `valid` marking its rows
// inside the symbol: `first` in the column the walk reaches first in each row, `second` the other.
constexpr void PairCells(const SymbolPlanes& planes, int right, int w, bool upward, std::uint64_t valid,
                         std::uint64_t& first, std::uint64_t& second) {
    first = ~planes.function.words[w][upward ? right - 1 : right] & valid;
    second = ~planes.function.words[w][upward ? right : right - 1] & valid;
}

// A lane's dark cells into its two columns, from the words of rows 0..31 and 32..63 that hold
// the column the walk reaches first in bits 0..31 and the other in bits 32..63.
template <bool UPWARD>
void AddSeparatedLane(std::uint64_t& columnRight, std::uint64_t& columnLeft, std::uint64_t low, std::uint64_t high) {
    const std::uint64_t firstDark = (low & 0xFFFFFFFF) | high << 32;
    const std::uint64_t secondDark = (low >> 32) | (high & 0xFFFFFFFF00000000);
    columnRight |= UPWARD ? secondDark : firstDark;
    columnLeft |= UPWARD ? firstDark : secondDark;
}

// The dark cells of a lane of a pair separated into its two columns, both words at once.
template <bool UPWARD>
void AddPairLane(std::uint64_t& columnRight, std::uint64_t& columnLeft, const PairLane& dark) {
    WordPair separated = {dark.words[0], dark.words[1]};
    SeparateEvenAndOddBits(separated);
    AddSeparatedLane<UPWARD>(columnRight, columnLeft, separated[0], separated[1]);
}

// One lane of the pair whose right column is `right`; `valid` marks the lane's rows inside the
// symbol. The lane's dark cells are separated into the two columns at the end, both words at once.
template <bool UPWARD>
void PlacePairLane(SymbolPlanes& planes, const CodewordBits& bits, std::int32_t& next, int right, int w,
                   std::uint64_t valid) {
    std::uint64_t& columnRight = planes.colour.words[w][right];
    std::uint64_t& columnLeft = planes.colour.words[w][right - 1];
    std::uint64_t first, second;
    PairCells(planes, right, w, UPWARD, valid, first, second);
    PairLane dark{{0, 0}};
    if (first == second) {
        PlaceRowRuns<UPWARD>(bits, next, dark, first);
    } else {
        WordPair cells = {(first & 0xFFFFFFFF) | second << 32, (first >> 32) | (second & 0xFFFFFFFF00000000)};
        InterleaveHalves(cells);  // both words of InterleavePair at once
        PlaceCellRuns<UPWARD>(bits, next, dark, cells);
    }
    AddPairLane<UPWARD>(columnRight, columnLeft, dark);
}

#if ZEL_BIT_DEPOSIT_PLACEMENT
// The bits of a PairLane word that hold the cells of the column the walk reaches first.
constexpr std::uint64_t FIRST_CELLS = 0x5555555555555555;

// The data cells of a PairLane word, in the walk's order, ascending going down and descending
// going up, take the next bits of the sequence with one deposit: the lowest bit of what is taken
// goes to the lowest cell, so going up the first bit taken is the highest. A word without cells
// takes nothing, whatever the window holds.
template <bool UPWARD>
[[gnu::target("bmi2,popcnt")]] inline std::uint64_t DepositCellWord(const CodewordBits& bits, std::int32_t& next,
                                                                    std::uint64_t cells) {
    const int count = std::popcount(cells);
    const std::uint64_t taken =
        UPWARD ? WindowFirstHighest(bits, next) >> ((64 - count) & 63) : WindowFirstLowest(bits, next);
    next += count;
    return _pdep_u64(taken, cells);
}

// The same, its dark cells separated again by two extractions, the first column's in bits
// 0..31 and the other's in bits 32..63.
template <bool UPWARD>
[[gnu::target("bmi2,popcnt")]] inline std::uint64_t DepositAndSeparate(const CodewordBits& bits, std::int32_t& next,
                                                                       std::uint64_t cells) {
    const std::uint64_t dark = DepositCellWord<UPWARD>(bits, next, cells);
    return _pext_u64(dark, FIRST_CELLS) | _pext_u64(dark, ~FIRST_CELLS) << 32;
}

// Rows 32 h .. 32 h + 31 of a lane's two columns, `first`'s and `second`'s bits 0..31,
// interleaved as in a PairLane's word h by deposits too, take their bits; their dark cells stay
// interleaved.
template <bool UPWARD>
[[gnu::target("bmi2,popcnt")]] inline std::uint64_t DepositHalfLane(const CodewordBits& bits, std::int32_t& next,
                                                                    std::uint64_t first, std::uint64_t second) {
    const std::uint64_t cells = _pdep_u64(first, FIRST_CELLS) | _pdep_u64(second, ~FIRST_CELLS);
    return DepositCellWord<UPWARD>(bits, next, cells);
}

// PlacePairLane by deposits: each half of the lane takes its bits in one, and four extractions
// return the two halves' dark cells to their columns.
template <bool UPWARD>
[[gnu::target("bmi2,popcnt")]] inline void DepositPairLane(SymbolPlanes& planes, const CodewordBits& bits,
                                                           std::int32_t& next, int right, int w, std::uint64_t valid) {
    std::uint64_t first, second;
    PairCells(planes, right, w, UPWARD, valid, first, second);
    std::uint64_t low, high;
    if constexpr (UPWARD) {
        high = DepositHalfLane<true>(bits, next, first >> 32, second >> 32);
        low = DepositHalfLane<true>(bits, next, first, second);
    } else {
        low = DepositHalfLane<false>(bits, next, first, second);
        high = DepositHalfLane<false>(bits, next, first >> 32, second >> 32);
    }
    const std::uint64_t firstDark = _pext_u64(low, FIRST_CELLS) | _pext_u64(high, FIRST_CELLS) << 32;
    const std::uint64_t secondDark = _pext_u64(low, ~FIRST_CELLS) | _pext_u64(high, ~FIRST_CELLS) << 32;
    planes.colour.words[w][right] |= UPWARD ? secondDark : firstDark;
    planes.colour.words[w][right - 1] |= UPWARD ? firstDark : secondDark;
}
#endif

// An upward pair takes its lanes from the last, a downward one from the first.
template <bool UPWARD>
void PlacePair(SymbolPlanes& planes, const CodewordBits& bits, std::int32_t& next, int right, int size) {
    const int lanes = ColumnLanesInUse(size);
    for (int i = 0; i < lanes; ++i) {
        const int w = UPWARD ? lanes - 1 - i : i;
        PlacePairLane<UPWARD>(planes, bits, next, right, w, LaneBitsBelow(w, size));
    }
}

// The walk's column pairs from the right edge, the first upward and then alternating, the
// pair right of the timing column followed by (5, 4): place(right, upward) for each.
template <class Place>
constexpr void ForEachPair(int size, Place place) {
    bool upward = true;
    for (int right = size - 1; right >= 1; right -= 2) {
        if (right == TIMING_COLUMN) right = TIMING_COLUMN - 1;
        place(right, upward);
        upward = !upward;
    }
}

// Out of line, so that the walks of the one-lane sizes leave its registers alone.
// The count of bits taken stays in a register.
[[gnu::noinline]] void WalkPairsByRuns(SymbolPlanes& planes, CodewordBits& bits, int size) {
    std::int32_t next = bits.next;
    ForEachPair(size, [&](int right, bool upward) {
        if (upward) {
            PlacePair<true>(planes, bits, next, right, size);
        } else {
            PlacePair<false>(planes, bits, next, right, size);
        }
    });
    bits.next = next;
}

#if ZEL_BIT_DEPOSIT_PLACEMENT
// PlacePair's lanes by deposits, every helper inlined into the BMI2 build, which the baseline's
// code may not call inline. The count of bits taken stays in a register. With the count of
// lanes fixed, each pair's lanes unroll with their words at fixed offsets.
template <int LANES>
[[gnu::target("bmi2,popcnt"), gnu::flatten]] void WalkByDeposit(SymbolPlanes& planes, CodewordBits& bits, int size) {
    std::uint64_t valid[LANES];  // once, rather than once a pair
    for (int w = 0; w < LANES; ++w) valid[w] = LaneBitsBelow(w, size);
    std::int32_t next = bits.next;
    ForEachPair(size, [&](int right, bool upward) {
        if (upward) {
#pragma GCC unroll 3
            for (int w = LANES - 1; w >= 0; --w) DepositPairLane<true>(planes, bits, next, right, w, valid[w]);
        } else {
#pragma GCC unroll 3
            for (int w = 0; w < LANES; ++w) DepositPairLane<false>(planes, bits, next, right, w, valid[w]);
        }
    });
    bits.next = next;
}
#endif

// The symbols of one lane, versions 1 to LANE_VERSIONS: each pair's runs of data cells in its
// PairLane, in the order the walk takes them and at most RUN_LIMIT rows each, found at compile
// time from the function plane, so that the run time only takes and deposits them. Versions 1
// to NARROW_VERSIONS, up to 32 modules, have fewer runs a pair, whose loop then unrolls.
constexpr int LANE_VERSIONS = 11;
constexpr int NARROW_VERSIONS = 3;
static_assert(ColumnLanesInUse(SymbolSize(LANE_VERSIONS)) == 1 && ColumnLanesInUse(SymbolSize(LANE_VERSIONS + 1)) > 1);
static_assert(SymbolSize(NARROW_VERSIONS) <= 32 && SymbolSize(NARROW_VERSIONS + 1) > 32);
// At least the most runs of any pair, or the walks would not compile.
constexpr int NARROW_RUNS = 7;
constexpr int LANE_RUNS = 15;

template <int RUNS>
struct PairRuns {
    std::uint8_t right, runs;
    std::uint8_t count[RUNS], low[RUNS];  // cells of each run, and its lowest bit
};

template <int LAST_VERSION, int RUNS>
struct LaneWalk {
    PairRuns<RUNS> pairs[(SymbolSize(LAST_VERSION) - 1) / 2];
};

template <int LAST_VERSION, int RUNS>
constexpr LaneWalk<LAST_VERSION, RUNS> MakeLaneWalk(int version) {
    SymbolPlanes planes{};
    DrawFunctionPatterns(planes, version);
    const int size = SymbolSize(version);
    LaneWalk<LAST_VERSION, RUNS> walk{};
    int n = 0;
    ForEachPair(size, [&](int right, bool upward) {
        PairRuns<RUNS>& pair = walk.pairs[n++];
        pair.right = static_cast<std::uint8_t>(right);
        const std::uint64_t valid = LaneBitsBelow(0, size);
        std::uint64_t first = 0, second = 0;
        PairCells(planes, right, 0, upward, valid, first, second);
        std::uint64_t cells[2] = {0, 0};
        InterleavePair(cells, first, second);
        // Cell by cell in the walk's order, a run ending at a light cell or at 2 RUN_LIMIT cells.
        int count = 0;
        for (int k = 0; k <= 128; ++k) {
            const int i = upward ? 127 - k : k;
            const bool data = k < 128 && ((cells[i / 64] >> (i % 64)) & 1) != 0;
            if (data) ++count;
            if (count > 0 && (!data || count == 2 * RUN_LIMIT)) {
                pair.count[pair.runs] = static_cast<std::uint8_t>(count);
                pair.low[pair.runs] =
                    static_cast<std::uint8_t>(upward ? i + (data ? 0 : 1) : i - count + (data ? 1 : 0));
                ++pair.runs;
                count = 0;
            }
        }
    });
    return walk;
}

// Versions FIRST_VERSION .. LAST_VERSION, from index 0.
template <int FIRST_VERSION, int LAST_VERSION, int RUNS>
constexpr auto MakeLaneWalks() {
    std::array<LaneWalk<LAST_VERSION, RUNS>, LAST_VERSION - FIRST_VERSION + 1> walks{};
    for (int v = FIRST_VERSION; v <= LAST_VERSION; ++v) walks[v - FIRST_VERSION] = MakeLaneWalk<LAST_VERSION, RUNS>(v);
    return walks;
}

constexpr auto NarrowWalks = MakeLaneWalks<1, NARROW_VERSIONS, NARROW_RUNS>();
constexpr auto LaneWalks = MakeLaneWalks<NARROW_VERSIONS + 1, LANE_VERSIONS, LANE_RUNS>();

// One pair of a walk: its runs taken in turn, then separated into its two columns. Up to 32
// modules every run lies in the first word.
template <bool UPWARD, bool NARROW, class Pair>
void PlacePairRuns(SymbolPlanes& planes, const CodewordBits& bits, std::int32_t& next, const Pair& pair) {
    std::uint64_t& columnRight = planes.colour.words[0][pair.right];
    std::uint64_t& columnLeft = planes.colour.words[0][pair.right - 1];
    if constexpr (NARROW) {
        std::uint64_t dark = 0;
        for (int r = 0; r < pair.runs; ++r)
            dark |= (UPWARD ? TakeFirstHighest(bits, next, pair.count[r]) : TakeFirstLowest(bits, next, pair.count[r]))
                    << pair.low[r];
        SeparateEvenAndOddBits(dark);
        columnRight |= UPWARD ? dark >> 32 : dark & 0xFFFFFFFF;
        columnLeft |= UPWARD ? dark & 0xFFFFFFFF : dark >> 32;
    } else {
        PairLane dark{{0, 0}};
        for (int r = 0; r < pair.runs; ++r)
            Deposit(dark,
                    UPWARD ? TakeFirstHighest(bits, next, pair.count[r]) : TakeFirstLowest(bits, next, pair.count[r]),
                    pair.low[r]);
        AddPairLane<UPWARD>(columnRight, columnLeft, dark);
    }
}

// The pairs alternate, the first upward.
template <bool NARROW, class Walk>
void WalkLanePairs(SymbolPlanes& planes, CodewordBits& bits, int size, const Walk& walk) {
    const int pairs = (size - 1) / 2;
    std::int32_t next = bits.next;
    for (int n = 0; n < pairs; n += 2) {
        PlacePairRuns<true, NARROW>(planes, bits, next, walk.pairs[n]);
        if (n + 1 < pairs) PlacePairRuns<false, NARROW>(planes, bits, next, walk.pairs[n + 1]);
    }
    bits.next = next;
}

#if ZEL_BIT_DEPOSIT_PLACEMENT
// The symbols of one lane where PDEP is fast: each pair's data cells as the two words of a
// PairLane, found at compile time, so that each word takes its bits with one deposit and returns
// them to its columns with two extractions, however many runs it holds.
struct PairCellWords {
    std::uint64_t words[2];
};

constexpr int LANE_PAIRS = (SymbolSize(LANE_VERSIONS) - 1) / 2;

constexpr auto LaneCellWords = [] {
    std::array<std::array<PairCellWords, LANE_PAIRS>, LANE_VERSIONS + 1> table{};
    for (int v = VERSION_MIN; v <= LANE_VERSIONS; ++v) {
        SymbolPlanes planes{};
        DrawFunctionPatterns(planes, v);
        const int size = SymbolSize(v);
        int n = 0;
        ForEachPair(size, [&](int right, bool upward) {
            std::uint64_t first = 0, second = 0;
            PairCells(planes, right, 0, upward, LaneBitsBelow(0, size), first, second);
            InterleavePair(table[v][n++].words, first, second);
        });
    }
    return table;
}();

// One pair; up to 32 modules its rows all lie in the first word.
template <bool UPWARD, bool NARROW>
[[gnu::target("bmi2,popcnt")]] inline void DepositLanePair(SymbolPlanes& planes, const CodewordBits& bits,
                                                           std::int32_t& next, int right, const PairCellWords& pair) {
    std::uint64_t high = 0;
    if (UPWARD && !NARROW) high = DepositAndSeparate<true>(bits, next, pair.words[1]);
    const std::uint64_t low = DepositAndSeparate<UPWARD>(bits, next, pair.words[0]);
    if (!UPWARD && !NARROW) high = DepositAndSeparate<false>(bits, next, pair.words[1]);
    AddSeparatedLane<UPWARD>(planes.colour.words[0][right], planes.colour.words[0][right - 1], low, high);
}

template <bool NARROW>
[[gnu::target("bmi2,popcnt"), gnu::flatten]] void WalkLaneByDeposit(SymbolPlanes& planes, CodewordBits& bits,
                                                                    int size) {
    const auto& pairs = LaneCellWords[VersionOfSize(size)];
    std::int32_t next = bits.next;
    int n = 0;
    ForEachPair(size, [&](int right, bool upward) {
        if (upward) {
            DepositLanePair<true, NARROW>(planes, bits, next, right, pairs[n++]);
        } else {
            DepositLanePair<false, NARROW>(planes, bits, next, right, pairs[n++]);
        }
    });
    bits.next = next;
}
#endif

}  // namespace

bool BitDepositPlacementAvailable() {
#if ZEL_BIT_DEPOSIT_PLACEMENT
    return ProcessorHasFastBitDeposit();
#else
    return false;
#endif
}

// The symbols of one lane take their compile-time tables with either code: their cells' words
// where PDEP is fast, else their runs.
void PlaceCodewordBitsWith(PlacementCode code, SymbolPlanes& planes, const CodewordSequence& codewords, int size) {
    assert(codewords.count >= 0 && codewords.count <= CODEWORD_LIMIT && size <= MATRIX_SIZE);
    CodewordBits bits;
    StartBits(bits, codewords, size, code == PlacementCode::BIT_DEPOSIT);
    const int version = VersionOfSize(size);
#if ZEL_BIT_DEPOSIT_PLACEMENT
    if (code == PlacementCode::BIT_DEPOSIT && BitDepositPlacementAvailable()) {
        if (version <= NARROW_VERSIONS) {
            WalkLaneByDeposit<true>(planes, bits, size);
        } else if (version <= LANE_VERSIONS) {
            WalkLaneByDeposit<false>(planes, bits, size);
        } else {
            static_assert(ColumnLanesInUse(SymbolSize(LANE_VERSIONS + 1)) == 2 && SQUARE_LANES == 3);
            if (ColumnLanesInUse(size) == 2) {
                WalkByDeposit<2>(planes, bits, size);
            } else {
                WalkByDeposit<3>(planes, bits, size);
            }
        }
        return;
    }
#endif
    static_cast<void>(code);
    if (version <= NARROW_VERSIONS) {
        WalkLanePairs<true>(planes, bits, size, NarrowWalks[version - 1]);
    } else if (version <= LANE_VERSIONS) {
        WalkLanePairs<false>(planes, bits, size, LaneWalks[version - NARROW_VERSIONS - 1]);
    } else {
        WalkPairsByRuns(planes, bits, size);
    }
}

void PlaceCodewordBits(SymbolPlanes& planes, const CodewordSequence& codewords, int size) {
    PlaceCodewordBitsWith(PlacementCode::BIT_DEPOSIT, planes, codewords, size);
}

}  // namespace zel
