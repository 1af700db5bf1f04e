// Codeword placement into column bitmaps: within a column pair, a run of rows where both cells
// are data takes twice its length of bits at once, split into the two columns; cells beside a
// function cell go one by one. tests/reference/placement.h walks the zigzag one cell at a time,
// and the tests and the placement fuzzer compare the two on every version.
#include "symbol/placement.h"

#include <bit>
#include <cassert>
#include <cstring>

#include "ecc/version_table.h"
#include "word_lanes.h"

namespace zel {

namespace {

constexpr int TIMING_COLUMN = 6;
constexpr int RUN_LIMIT = 32;  // rows of a pair whose bits fit one word

// The codeword bits in sequence order, bit 7 of each codeword first, with zero bytes past the
// sequence as far as any read reaches; `next` counts the bits taken.
struct CodewordBits {
    std::uint8_t bytes[CODEWORD_LIMIT + 16];
    std::int32_t next;
};

// The sequence, cut to what the symbol of `size` modules holds: the placement stops where the
// data cells run out, and the cells past a shorter sequence's end take 0 bits.
void StartBits(CodewordBits& bits, const CodewordSequence& codewords, int size) {
    const std::int32_t held = VersionTable[(size - 17) / 4].codewordCount + 1;  // with the remainder bits
    const std::int32_t count = codewords.count < held ? codewords.count : held;
    std::memcpy(bits.bytes, codewords.bytes, static_cast<std::size_t>(count));
    std::memset(bits.bytes + count, 0, static_cast<std::size_t>(held - count + 9));
    bits.next = 0;
}

// The next `n` bits, 1 to 64, the first of them in bit n - 1: eight bytes from the current
// byte, topped up from the ninth by the current bit offset.
std::uint64_t TakeBits(CodewordBits& bits, int n) {
    const std::int32_t at = bits.next >> 3;
    const int offset = bits.next & 7;
    const std::uint64_t window =
        LoadBigEndian(bits.bytes + at) << offset | static_cast<std::uint64_t>(bits.bytes[at + 8]) >> (8 - offset);
    bits.next += n;
    return window >> (64 - n);
}

// Bit 2 i of v to bit i and bit 2 i + 1 to bit 32 + i, by five exchanges of bit groups.
constexpr std::uint64_t SeparateEvenAndOddBits(std::uint64_t v) {
    std::uint64_t t = (v ^ (v >> 1)) & 0x2222222222222222;
    v ^= t ^ (t << 1);
    t = (v ^ (v >> 2)) & 0x0C0C0C0C0C0C0C0C;
    v ^= t ^ (t << 2);
    t = (v ^ (v >> 4)) & 0x00F000F000F000F0;
    v ^= t ^ (t << 4);
    t = (v ^ (v >> 8)) & 0x0000FF000000FF00;
    v ^= t ^ (t << 8);
    t = (v ^ (v >> 16)) & 0x00000000FFFF0000;
    return v ^ t ^ (t << 16);
}

static_assert(SeparateEvenAndOddBits(0x5555555555555555) == 0x00000000FFFFFFFF);
static_assert(SeparateEvenAndOddBits(0x8000000000000001) == 0x8000000000000001);
static_assert(SeparateEvenAndOddBits(0x6) == 0x0000000100000002);

// Bit i to bit 63 - i: the bits within each byte, then the bytes.
constexpr std::uint64_t ReverseBits(std::uint64_t v) {
    v = ((v >> 1) & 0x5555555555555555) | ((v & 0x5555555555555555) << 1);
    v = ((v >> 2) & 0x3333333333333333) | ((v & 0x3333333333333333) << 2);
    v = ((v >> 4) & 0x0F0F0F0F0F0F0F0F) | ((v & 0x0F0F0F0F0F0F0F0F) << 4);
    return SwapBytes(v);
}

static_assert(ReverseBits(0x1) == 0x8000000000000000 && ReverseBits(0x0123456789ABCDEF) == 0xF7B3D591E6A2C480);

// The dark cells of one column pair within one lane, as they are placed.
struct PairBits {
    std::uint64_t right, left;
};

// Rows low .. low + k - 1 of both columns, all data cells, k at most 32: 2 k bits, right cell
// first in every row, so that they alternate right and left. Read upward, the first bit is the
// highest row's; reversed, the first bit lands in bit 0.
template <bool UPWARD>
void PlaceRun(CodewordBits& bits, PairBits& dark, int k, int low) {
    const std::uint64_t run = TakeBits(bits, 2 * k);
    const std::uint64_t separated = SeparateEvenAndOddBits(UPWARD ? run : ReverseBits(run) >> (64 - 2 * k));
    const std::uint64_t evenBits = (separated & 0xFFFFFFFF) << low;
    const std::uint64_t oddBits = (separated >> 32) << low;
    dark.right |= UPWARD ? oddBits : evenBits;
    dark.left |= UPWARD ? evenBits : oddBits;
}

// One lane of the pair whose right column is `right`, in walk order: upward from the lane's
// highest row or downward from its lowest. Runs of rows where both cells are data, up to 32,
// go at once, the other rows with a data cell one cell at a time. `valid` marks the lane's rows
// inside the symbol.
template <bool UPWARD>
void PlacePairLane(SymbolPlanes& planes, CodewordBits& bits, int right, int w, std::uint64_t valid) {
    const std::uint64_t functionRight = planes.function.words[w][right];
    const std::uint64_t functionLeft = planes.function.words[w][right - 1];
    const std::uint64_t both = ~(functionRight | functionLeft) & valid;
    std::uint64_t rows = ~(functionRight & functionLeft) & valid;  // rows with a data cell left
    PairBits dark{0, 0};
    while (rows != 0) {
        const int y = UPWARD ? 63 - std::countl_zero(rows) : std::countr_zero(rows);
        if (((both >> y) & 1) == 0) {
            const std::uint64_t bit = TakeBits(bits, 1) << y;
            if (((functionRight >> y) & 1) != 0) {
                dark.left |= bit;
            } else {
                dark.right |= bit;
            }
            rows &= ~(std::uint64_t{1} << y);
            continue;
        }
        int k = UPWARD ? std::countl_one(both << (63 - y)) : std::countr_one(both >> y);
        k = k < RUN_LIMIT ? k : RUN_LIMIT;
        const int low = UPWARD ? y - k + 1 : y;
        PlaceRun<UPWARD>(bits, dark, k, low);
        rows &= ~(((std::uint64_t{1} << k) - 1) << low);
    }
    planes.colour.words[w][right] |= dark.right;
    planes.colour.words[w][right - 1] |= dark.left;
}

// An upward pair takes its lanes from the last, a downward one from the first.
template <bool UPWARD>
void PlacePair(SymbolPlanes& planes, CodewordBits& bits, int right, int size) {
    const int lanes = ColumnLanesInUse(size);
    for (int i = 0; i < lanes; ++i) {
        const int w = UPWARD ? lanes - 1 - i : i;
        PlacePairLane<UPWARD>(planes, bits, right, w, LaneBitsBelow(w, size));
    }
}

}  // namespace

// The walk's column pairs from the right edge, the first upward and then alternating, the
// pair right of the timing column followed by (5, 4).
void PlaceCodewordBits(SymbolPlanes& planes, const CodewordSequence& codewords, int size) {
    assert(codewords.count >= 0 && codewords.count <= CODEWORD_LIMIT && size <= MATRIX_SIZE);
    CodewordBits bits;
    StartBits(bits, codewords, size);
    bool upward = true;
    for (int right = size - 1; right >= 1; right -= 2) {
        if (right == TIMING_COLUMN) right = TIMING_COLUMN - 1;
        if (upward) {
            PlacePair<true>(planes, bits, right, size);
        } else {
            PlacePair<false>(planes, bits, right, size);
        }
        upward = !upward;
    }
}

void PlaceDataModules(ModuleMatrix& matrix, const CodewordSequence& codewords, int size) {
    SymbolPlanes planes;
    PackSymbolPlanes(matrix, size, planes);
    for (int w = 0; w < ColumnLanesInUse(size); ++w)
        for (int x = 0; x < size; ++x) planes.colour.words[w][x] = 0;
    PlaceCodewordBits(planes, codewords, size);
    for (int x = 0; x < size; ++x)
        for (int y = 0; y < size; ++y) {
            const std::uint64_t bit = std::uint64_t{1} << (y % 64);
            if ((planes.function.words[y / 64][x] & bit) != 0) continue;
            matrix[x][y] = (planes.colour.words[y / 64][x] & bit) != 0 ? CELL_DATA_DARK : 0;
        }
}

}  // namespace zel
