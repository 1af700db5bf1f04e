// The symbol's planes into bit lines: a word-wise transpose of the column bitmaps for the rows,
// joined with the columns; tests/symbol/module_lines_test.cpp reads every module back from both
// of its lines in every build (LineCode).
#include "symbol/module_lines.h"

#include <cstring>
#include <initializer_list>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "processor_features.h"
#include "word_lanes.h"

#if ZEL_X86_FEATURES
#include <immintrin.h>
#endif

namespace zel {

namespace {

constexpr int COLUMN_LANES = SQUARE_LANES;
constexpr int BLOCK_BITS = 64;

// Bits whose index modulo 2 j is below j.
constexpr std::uint64_t LowHalvesOfGroups(int j) { return ~std::uint64_t{0} / ((std::uint64_t{1} << j) + 1); }

// One stage of the transpose: in every pair of words J apart, the high J bits of each group of
// 2 J bits in the first word change places with the low J bits in the second.
// Where J is 2 or more, two neighbouring pairs at once, and with Words of four and J of 4 or
// more, four.
template <int N, int J, class Words = WordPair>
[[gnu::always_inline]] inline void SwapBitGroups(std::uint64_t* a) {
    constexpr std::uint64_t LOW = LowHalvesOfGroups(J);
    constexpr int STEP = sizeof(Words) / sizeof(std::uint64_t);
    for (int k = 0; k < N; k += 2 * J) {
        if constexpr (J >= STEP) {
            for (int i = k; i < k + J; i += STEP) {
                Words first;
                Words second;
                std::memcpy(&first, a + i, sizeof first);
                std::memcpy(&second, a + i + J, sizeof second);
                const Words t = ((first >> J) ^ second) & LOW;
                first ^= t << J;
                second ^= t;
                std::memcpy(a + i, &first, sizeof first);
                std::memcpy(a + i + J, &second, sizeof second);
            }
        } else if constexpr (J >= 2) {
            SwapBitGroups<N, J, WordPair>(a);
            return;
        } else {
            const std::uint64_t t = ((a[k] >> J) ^ a[k + J]) & LOW;
            a[k] ^= t << J;
            a[k + J] ^= t;
        }
    }
}

// Transposes the N x N bit block in words 0..N-1 (N 32 or 64, higher bits 0): bit j of word i
// and bit i of word j change places. Constant sizes and group widths let each stage unroll.
template <int N, class Words = WordPair>
[[gnu::always_inline]] inline void TransposeBlock(std::uint64_t* a) {
    if constexpr (N == 64) SwapBitGroups<N, 32, Words>(a);
    SwapBitGroups<N, 16, Words>(a);
    SwapBitGroups<N, 8, Words>(a);
    SwapBitGroups<N, 4, Words>(a);
    SwapBitGroups<N, 2, Words>(a);
    SwapBitGroups<N, 1, Words>(a);
}

constexpr std::uint64_t NoBits[MATRIX_SIZE] = {};

// Symbols of 33 to 63 modules: the 32 x 32 transposes of columns 0..31 and 32..63 also
// transpose the upper halves of their words, rows 32..63, since no stage moves a bit across
// bit 32; the four quarters are then put together.
void TransposeOneLane(BitSquare& rows, const BitSquare& columns) {
    std::uint64_t left[32];
    std::uint64_t right[32];
    std::memcpy(left, &columns.words[0][0], sizeof left);
    std::memcpy(right, &columns.words[0][32], sizeof right);
    TransposeBlock<32>(left);
    TransposeBlock<32>(right);
    for (int y = 0; y < 32; ++y) {
        rows.words[0][y] = (left[y] & 0xFFFFFFFF) | right[y] << 32;
        rows.words[0][32 + y] = (left[y] >> 32) | (right[y] & 0xFFFFFFFF00000000);
    }
}

// The 64 x 64 blocks of a square of at least 64 modules.
template <class Words>
[[gnu::always_inline]] inline void TransposeBlocks(BitSquare& rows, const BitSquare& columns, int lanes) {
    for (int w = 0; w < lanes; ++w)
        for (int v = 0; v < lanes; ++v) {
            std::uint64_t block[BLOCK_BITS];
            std::memcpy(block, &columns.words[w][BLOCK_BITS * v], sizeof block);
            TransposeBlock<BLOCK_BITS, Words>(block);
            std::memcpy(&rows.words[v][BLOCK_BITS * w], block, sizeof block);
        }
}

// Bit i of column lane c goes to bit size + 64 c + i: to lane c + size / 64 shifted up by
// size % 64, the bits that pass the top of that lane to the lane above. Squares of at least 64
// modules, Words a step and the rest one by one.
template <class Words>
[[gnu::always_inline]] inline void JoinLanes(std::uint64_t* const* out, const std::uint64_t* const* rows,
                                             const std::uint64_t* const* columns, int count, int size) {
    constexpr int STEP = sizeof(Words) / sizeof(std::uint64_t);
    const int inLanes = ColumnLanesInUse(size);
    const int shift = size % 64;
    for (int w = 0; w < LineLanesInUse(size); ++w) {
        const int c = w - size / 64;
        const std::uint64_t* row = w < inLanes ? rows[w] : NoBits;
        const std::uint64_t* low = c >= 0 && c < inLanes ? columns[c] : NoBits;
        const std::uint64_t* high = shift != 0 && c >= 1 && c <= inLanes ? columns[c - 1] : NoBits;
        const std::uint64_t rowValid = LaneBitsBelow(w, size);
        const std::uint64_t lowValid = LaneBitsBelow(c, size);
        const std::uint64_t highValid = LaneBitsBelow(c - 1, size);
        int p = 0;
        // Only the lanes past the first that holds rows take bits from a lower column lane.
        if (high == NoBits) {
            for (; p + STEP <= count; p += STEP) {
                Words r, l;
                std::memcpy(&r, row + p, sizeof r);
                std::memcpy(&l, low + p, sizeof l);
                const Words v = (r & rowValid) | ((l & lowValid) << shift);
                std::memcpy(out[w] + p, &v, sizeof v);
            }
            for (; p < count; ++p) out[w][p] = (row[p] & rowValid) | ((low[p] & lowValid) << shift);
            continue;
        }
        for (; p + STEP <= count; p += STEP) {
            Words r, l, h;
            std::memcpy(&r, row + p, sizeof r);
            std::memcpy(&l, low + p, sizeof l);
            std::memcpy(&h, high + p, sizeof h);
            const Words fromHigh = ((h & highValid) >> 1) >> (63 - shift);  // no shift by 64
            const Words v = (r & rowValid) | ((l & lowValid) << shift) | fromHigh;
            std::memcpy(out[w] + p, &v, sizeof v);
        }
        for (; p < count; ++p) {
            const std::uint64_t fromHigh = ((high[p] & highValid) >> 1) >> (63 - shift);
            out[w][p] = (row[p] & rowValid) | ((low[p] & lowValid) << shift) | fromHigh;
        }
    }
}

#if ZEL_X86_FEATURES
[[gnu::target("avx2")]] void TransposeBlocksWithWideVectors(BitSquare& rows, const BitSquare& columns, int lanes) {
    TransposeBlocks<FourWords>(rows, columns, lanes);
}

[[gnu::target("avx2")]] void JoinLanesWithWideVectors(std::uint64_t* const* out, const std::uint64_t* const* rows,
                                                      const std::uint64_t* const* columns, int count, int size) {
    JoinLanes<FourWords>(out, rows, columns, count, size);
}

#define ZEL_AFFINE_TARGET gnu::target("avx512f,avx512bw,avx512vl,gfni")

// Index tables of the 8 x 8 byte transpose of a 64-byte vector, byte b of word q to byte q of
// word b, in two permutations: a byte shuffle within each 16-byte lane (`bytes`) and then a
// permutation of its 16-bit pairs (`pairs`). Position bits 5..0 (q2 q1 q0 b2 b1 b0) become
// (b2 b1 b0 q2 q1 q0): the shuffle keeps the lane (q2 q1) and puts b0 at bit 3 and q0 at bit 0,
// the pairs' permutation moves bits 5..1. With `reverse`, q becomes 7 - q as well.
struct ByteTranspose {
    std::uint8_t bytes[64];
    std::uint16_t pairs[32];
};

constexpr ByteTranspose MakeByteTranspose(bool reverse) {
    ByteTranspose table{};
    const int flip = reverse ? 1 : 0;
    for (int t = 0; t < 64; ++t) {
        const int q0 = (t & 1) ^ flip, b2 = (t >> 2) & 1, b1 = (t >> 1) & 1, b0 = (t >> 3) & 1;
        table.bytes[t] = static_cast<std::uint8_t>(q0 << 3 | b2 << 2 | b1 << 1 | b0);
    }
    for (int w = 0; w < 32; ++w) {
        // w is bits 5..1 of the result, (b2 b1 b0 q2 q1); the shuffled vector's pair holds
        // (q2 q1 b0 b2 b1).
        const int q1 = (w & 1) ^ flip, q2 = ((w >> 1) & 1) ^ flip;
        const int b0 = (w >> 2) & 1, b1 = (w >> 3) & 1, b2 = (w >> 4) & 1;
        table.pairs[w] = static_cast<std::uint16_t>(q2 << 4 | q1 << 3 | b0 << 2 | b2 << 1 | b1);
    }
    return table;
}

constexpr ByteTranspose BytesToTiles = MakeByteTranspose(true);
constexpr ByteTranspose TilesToBytes = MakeByteTranspose(false);

[[ZEL_AFFINE_TARGET, gnu::always_inline]] inline __m512i TransposeBytes(__m512i v, const ByteTranspose& table) {
    const __m512i shuffled = _mm512_shuffle_epi8(v, _mm512_loadu_si512(table.bytes));
    return _mm512_permutexvar_epi16(_mm512_loadu_si512(table.pairs), shuffled);
}

// Word indexes of one stage of the 8 x 8 transpose of words across eight vectors: bit S of the
// vector's index and bit S of the word's change places, between vectors i and i + S. Index q
// below 8 takes word q of vector i, from 8 word q - 8 of vector i + S.
template <int S>
struct WordSwapIndexes {
    std::int64_t low[8], high[8];
};

template <int S>
constexpr WordSwapIndexes<S> MakeWordSwapIndexes() {
    WordSwapIndexes<S> table{};
    for (int q = 0; q < 8; ++q) {
        table.low[q] = (q & S) != 0 ? 8 + q - S : q;
        table.high[q] = (q & S) != 0 ? 8 + q : q + S;
    }
    return table;
}

template <int S>
constexpr WordSwapIndexes<S> WordSwaps = MakeWordSwapIndexes<S>();

template <int S>
[[ZEL_AFFINE_TARGET, gnu::always_inline]] inline void SwapWordsAcross(__m512i (&v)[8]) {
    const __m512i low = _mm512_loadu_si512(WordSwaps<S>.low), high = _mm512_loadu_si512(WordSwaps<S>.high);
    for (int i = 0; i < 8; ++i) {
        if ((i & S) != 0) continue;
        const __m512i a = v[i], b = v[i + S];
        v[i] = _mm512_permutex2var_epi64(a, low, b);
        v[i + S] = _mm512_permutex2var_epi64(a, high, b);
    }
}

// Words 8 I .. 8 I + 7 of `in`, byte B of each, form tile (I, B) of the 64 x 64 bit block. Each
// vector's tiles are gathered one per word, in reverse, so that the affine transform by the
// identity's bytes, bit k of byte i from bit i of byte 7 - k of the tile, transposes each. Then
// word B of vector I is, byte by byte, bytes I of the rows 8 B .. 8 B + 7: the words go across
// the vectors as an 8 x 8 transpose and the bytes back within each vector.
[[ZEL_AFFINE_TARGET]] void TransposeBlockAffine(std::uint64_t* out, const std::uint64_t* in) {
    const __m512i identity = _mm512_set1_epi64(0x8040201008040201);
    __m512i v[8];
    for (int i = 0; i < 8; ++i)
        v[i] = _mm512_gf2p8affine_epi64_epi8(identity, TransposeBytes(_mm512_loadu_si512(in + 8 * i), BytesToTiles), 0);
    SwapWordsAcross<1>(v);
    SwapWordsAcross<2>(v);
    SwapWordsAcross<4>(v);
    for (int i = 0; i < 8; ++i) _mm512_storeu_si512(out + 8 * i, TransposeBytes(v[i], TilesToBytes));
}

[[ZEL_AFFINE_TARGET]] void TransposeBlocksAffine(BitSquare& rows, const BitSquare& columns, int lanes) {
    for (int w = 0; w < lanes; ++w)
        for (int v = 0; v < lanes; ++v)
            TransposeBlockAffine(&rows.words[v][BLOCK_BITS * w], &columns.words[w][BLOCK_BITS * v]);
}

[[ZEL_AFFINE_TARGET]] void JoinLanesAffine(std::uint64_t* const* out, const std::uint64_t* const* rows,
                                           const std::uint64_t* const* columns, int count, int size) {
    JoinLanes<EightWords>(out, rows, columns, count, size);
}

// The code asked for where the processor has its instructions, or the one before it.
LineCode AvailableLineCode(LineCode code) {
    if (code == LineCode::AFFINE_VECTORS && ProcessorHasGfni() && ProcessorHasAvx512()) return code;
    if (code != LineCode::PORTABLE && ProcessorHasAvx2()) return LineCode::WIDE_VECTORS;
    return LineCode::PORTABLE;
}
#else
LineCode AvailableLineCode(LineCode) { return LineCode::PORTABLE; }
#endif

}  // namespace

// Block (w, v) of the columns, transposed, is block (v, w) of the rows. Symbols of up to 32
// modules need only the 32 x 32 corner of one block.
void TransposeSquare(BitSquare& rows, const BitSquare& columns, int size, LineCode code) {
    code = AvailableLineCode(code);
#if ZEL_X86_FEATURES
    if (code == LineCode::AFFINE_VECTORS && size > 32) {
        TransposeBlocksAffine(rows, columns, ColumnLanesInUse(size));
        return;
    }
#endif
    if (size > 32 && size < BLOCK_BITS) {
        TransposeOneLane(rows, columns);
        return;
    }
    if (size <= 32) {
        std::uint64_t block[32];
        std::memcpy(block, &columns.words[0][0], sizeof block);
        TransposeBlock<32>(block);
        std::memcpy(&rows.words[0][0], block, sizeof block);
        return;
    }
#if ZEL_X86_FEATURES
    if (code == LineCode::WIDE_VECTORS) {
        TransposeBlocksWithWideVectors(rows, columns, ColumnLanesInUse(size));
        return;
    }
#endif
    TransposeBlocks<WordPair>(rows, columns, ColumnLanesInUse(size));
}

// The lines of one plane: both orientations joined and the margins cleared.
void JoinPlane(ModuleLines& lines, const BitSquare& rows, const BitSquare& columns, int size, LineCode code) {
    const std::uint64_t* rowLanes[COLUMN_LANES];
    const std::uint64_t* columnLanes[COLUMN_LANES];
    std::uint64_t* lineLanes[LINE_LANES];
    for (int w = 0; w < COLUMN_LANES; ++w) {
        rowLanes[w] = rows.words[w];
        columnLanes[w] = columns.words[w];
    }
    for (int w = 0; w < LINE_LANES; ++w) lineLanes[w] = &lines.words[w][LINE_MARGIN];
    JoinLines(lineLanes, rowLanes, columnLanes, size, size, code);
    ClearMargins(lines, size);
}

#if defined(__SSE2__)
// The rows of columns 16 h .. 16 h + 15 of a square of up to 32 modules, 16 bits each, by byte
// masks: the columns' bytes regathered so that vector r holds byte r (rows 8 r .. 8 r + 7) of
// each column in column order, then each bit of those bytes collected by one movemask, from
// bit 7 down, each vector doubled in between: TransposeBlock<32>'s result, which the builds
// without SSE2 take, as the test that reads every module back from its lines checks.
void GatherRowHalves(std::uint16_t (&rows)[32], const std::uint64_t* columns) {
    // Dwords [j, j + 4, j + 8, j + 12] of the columns' low halves, so that the unpacking below
    // leaves the columns in order.
    __m128i d[4];
    for (int j = 0; j < 4; ++j) {
        const __m128 a = _mm_castsi128_ps(
            _mm_set_epi64x(static_cast<long long>(columns[j + 4]), static_cast<long long>(columns[j])));
        const __m128 b = _mm_castsi128_ps(
            _mm_set_epi64x(static_cast<long long>(columns[j + 12]), static_cast<long long>(columns[j + 8])));
        d[j] = _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
    }
    const __m128i e0 = _mm_unpacklo_epi8(d[0], d[1]), e1 = _mm_unpackhi_epi8(d[0], d[1]);
    const __m128i e2 = _mm_unpacklo_epi8(d[2], d[3]), e3 = _mm_unpackhi_epi8(d[2], d[3]);
    // f[k], dword r: byte r of the columns k, k + 1, k + 2, k + 3 of the group of four k / 4.
    const __m128i f0 = _mm_unpacklo_epi16(e0, e2), f1 = _mm_unpackhi_epi16(e0, e2);
    const __m128i f2 = _mm_unpacklo_epi16(e1, e3), f3 = _mm_unpackhi_epi16(e1, e3);
    const __m128i g0 = _mm_unpacklo_epi32(f0, f1), g1 = _mm_unpackhi_epi32(f0, f1);
    const __m128i h0 = _mm_unpacklo_epi32(f2, f3), h1 = _mm_unpackhi_epi32(f2, f3);
    __m128i bytes[4] = {_mm_unpacklo_epi64(g0, h0), _mm_unpackhi_epi64(g0, h0), _mm_unpacklo_epi64(g1, h1),
                        _mm_unpackhi_epi64(g1, h1)};
    for (int r = 0; r < 4; ++r)
        for (int b = 7; b >= 0; --b) {
            rows[8 * r + b] = static_cast<std::uint16_t>(_mm_movemask_epi8(bytes[r]));
            bytes[r] = _mm_add_epi8(bytes[r], bytes[r]);
        }
}
#endif

// Symbols of up to 32 modules in one step: the rows straight from the transposed block into the
// lines, beside the columns.
void JoinColourLines(ModuleLines& colour, const BitSquare& columns, int size, LineCode code) {
    if (size > 32) {
        BitSquare rows;
        TransposeSquare(rows, columns, size, code);
        JoinPlane(colour, rows, columns, size, code);
        return;
    }
    const std::uint64_t* column = columns.words[0];
#if defined(__SSE2__)
    std::uint16_t low[32], high[32];
    GatherRowHalves(low, column);
    GatherRowHalves(high, column + 16);
    for (int p = 0; p < size; ++p)
        colour.words[0][LINE_MARGIN + p] = low[p] | std::uint64_t{high[p]} << 16 | column[p] << size;
#else
    std::uint64_t rows[32];
    std::memcpy(rows, column, sizeof rows);
    TransposeBlock<32>(rows);
    for (int p = 0; p < size; ++p) colour.words[0][LINE_MARGIN + p] = rows[p] | column[p] << size;
#endif
    ClearMargins(colour, size);
}

// The function plane's rows are its columns.
void JoinSymmetricPlanes(ModuleLines& colour, ModuleLines& function, const SymbolPlanes& planes, int size,
                         LineCode code) {
    JoinColourLines(colour, planes.colour, size, code);
    JoinPlane(function, planes.function, planes.function, size, code);
}

namespace {

// Squares of up to 63 modules: lane 0 takes the rows and the low columns, lane 1, where there
// is one, the columns that pass its top.
void JoinOneColumnLane(std::uint64_t* const* out, const std::uint64_t* rows, const std::uint64_t* columns, int count,
                       int size) {
    const std::uint64_t valid = LaneBitsBelow(0, size);
    std::uint64_t* low = out[0];
    for (int p = 0; p < count; ++p) low[p] = (rows[p] & valid) | (columns[p] & valid) << size;
    if (LineLanesInUse(size) == 1) return;
    std::uint64_t* high = out[1];
    for (int p = 0; p < count; ++p) high[p] = (columns[p] & valid) >> (64 - size);
}

}  // namespace

void JoinLines(std::uint64_t* const* out, const std::uint64_t* const* rows, const std::uint64_t* const* columns,
               int count, int size, LineCode code) {
    if (size < 64) {
        JoinOneColumnLane(out, rows[0], columns[0], count, size);
        return;
    }
#if ZEL_X86_FEATURES
    switch (AvailableLineCode(code)) {
        case LineCode::AFFINE_VECTORS:
            JoinLanesAffine(out, rows, columns, count, size);
            return;
        case LineCode::WIDE_VECTORS:
            JoinLanesWithWideVectors(out, rows, columns, count, size);
            return;
        case LineCode::PORTABLE:
            break;
    }
#else
    static_cast<void>(code);
#endif
    JoinLanes<WordPair>(out, rows, columns, count, size);
}

}  // namespace zel
