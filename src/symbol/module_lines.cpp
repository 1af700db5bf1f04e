// Packing the matrix into bit lines: eight cells per load, then a word-wise transpose for the
// rows; tests/symbol/module_lines_test.cpp reads every module back from both of its lines, and
// the mask choice fuzzer scores the lines of both builds (the AVX2 one four words a step).
#include "symbol/module_lines.h"

#include <cstring>
#include <initializer_list>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "processor_features.h"
#include "word_lanes.h"

namespace zel {

namespace {

constexpr int COLUMN_LANES = SQUARE_LANES;
constexpr int BLOCK_BITS = 64;
constexpr std::uint64_t GATHER_HIGH_BITS = 0x0002040810204081;  // bit 7 of byte i to bit 56 + i

// Bit i set where cell i of the eight has one of `flags` (replicated, all below bit 7): adding
// 0x7F to a byte of at most 0x7F carries into its bit 7 exactly when the byte is not 0, and
// the product moves bit 7 of byte i to bit 56 + i without any two partial products meeting.
std::uint64_t FlaggedBits(std::uint64_t cells, std::uint64_t flags) {
    const std::uint64_t flagged = ((cells & flags) + 0x7F * BYTE_LOW_BITS) & BYTE_HIGH_BITS;
    return (flagged * GATHER_HIGH_BITS) >> 56;
}

// Lane w of column x into each of the PLANES squares, by that square's flags, eight cells per
// load; the last load ends at the square's edge (or starts at row 0) and keeps only the rows
// that the others left.
template <int PLANES>
void PackColumnLane(BitSquare* const* columns, const ModuleMatrix& matrix, const std::uint64_t* flags, int x, int w,
                    int size) {
    const std::uint8_t* column = matrix[x];
    const int first = 64 * w;
    const int rows = size - first < 64 ? size - first : 64;
    std::uint64_t word[PLANES] = {};
    int s = 0;
    for (; s + 8 <= rows; s += 8) {
        const std::uint64_t cells = LoadCells(column + first + s);
        for (int p = 0; p < PLANES; ++p) word[p] |= FlaggedBits(cells, flags[p]) << s;
    }
    if (s < rows) {
        const int from = size >= 8 ? size - 8 : 0;
        const std::uint64_t cells = LoadCells(column + from);
        for (int p = 0; p < PLANES; ++p) {
            const std::uint64_t rest = FlaggedBits(cells, flags[p]) >> (first + s - from);
            word[p] |= (rest & ((1u << (rows - s)) - 1)) << s;
        }
    }
    for (int p = 0; p < PLANES; ++p) columns[p]->words[w][x] = word[p];
}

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

// Whether the AVX2 build is asked for and there to take.
bool UseWideVectors(bool wide) { return wide && ProcessorHasAvx2(); }
#endif

}  // namespace

// Block (w, v) of the columns, transposed, is block (v, w) of the rows. Symbols of up to 32
// modules need only the 32 x 32 corner of one block.
void TransposeSquare(BitSquare& rows, const BitSquare& columns, int size, bool wide) {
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
    if (UseWideVectors(wide)) {
        TransposeBlocksWithWideVectors(rows, columns, ColumnLanesInUse(size));
        return;
    }
#else
    static_cast<void>(wide);
#endif
    TransposeBlocks<WordPair>(rows, columns, ColumnLanesInUse(size));
}

// The lines of one plane: both orientations joined and the margins cleared.
void JoinPlane(ModuleLines& lines, const BitSquare& rows, const BitSquare& columns, int size, bool wide) {
    const std::uint64_t* rowLanes[COLUMN_LANES];
    const std::uint64_t* columnLanes[COLUMN_LANES];
    std::uint64_t* lineLanes[LINE_LANES];
    for (int w = 0; w < COLUMN_LANES; ++w) {
        rowLanes[w] = rows.words[w];
        columnLanes[w] = columns.words[w];
    }
    for (int w = 0; w < LINE_LANES; ++w) lineLanes[w] = &lines.words[w][LINE_MARGIN];
    JoinLines(lineLanes, rowLanes, columnLanes, size, size, wide);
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
void JoinColourLines(ModuleLines& colour, const BitSquare& columns, int size, bool wide) {
    if (size > 32) {
        BitSquare rows;
        TransposeSquare(rows, columns, size, wide);
        JoinPlane(colour, rows, columns, size, wide);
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
void JoinSymmetricPlanes(ModuleLines& colour, ModuleLines& function, const SymbolPlanes& planes, int size, bool wide) {
    JoinColourLines(colour, planes.colour, size, wide);
    JoinPlane(function, planes.function, planes.function, size, wide);
}

namespace {

// The lines from the columns: the rows are the transposed columns.
void LinesFromColumns(ModuleLines& lines, const BitSquare& columns, int size) {
    BitSquare rows;
    TransposeSquare(rows, columns, size);
    JoinPlane(lines, rows, columns, size);
}

// Two planes of a symbol of up to 32 modules, side by side in the halves of one block: the stages
// of a 32 x 32 transpose never move a bit across bit 32, so one transpose serves both.
void LinesFromPairedColumns(ModuleLines& first, const BitSquare& firstColumns, ModuleLines& second,
                            const BitSquare& secondColumns, int size) {
    std::uint64_t block[32];
    for (int x = 0; x < 32; ++x) block[x] = firstColumns.words[0][x] | secondColumns.words[0][x] << 32;
    TransposeBlock<32>(block);
    BitSquare rows[2];
    for (int y = 0; y < 32; ++y) {
        rows[0].words[0][y] = block[y] & 0xFFFFFFFF;
        rows[1].words[0][y] = block[y] >> 32;
    }
    JoinPlane(first, rows[0], firstColumns, size);
    JoinPlane(second, rows[1], secondColumns, size);
}

// The columns of the blocks past the square's last column are 0, for the transpose.
template <int PLANES>
void PackPlanes(const ModuleMatrix& matrix, int size, const std::uint8_t* flags, ModuleLines* const* lines) {
    BitSquare columns[PLANES];
    BitSquare* targets[PLANES];
    std::uint64_t replicated[PLANES];
    for (int p = 0; p < PLANES; ++p) {
        replicated[p] = flags[p] * BYTE_LOW_BITS;
        targets[p] = &columns[p];
    }
    for (int x = 0; x < size; ++x)
        for (int w = 0; w < ColumnLanesInUse(size); ++w)
            PackColumnLane<PLANES>(targets, matrix, replicated, x, w, size);
    for (int p = 0; p < PLANES; ++p)
        for (int w = 0; w < ColumnLanesInUse(size); ++w)
            for (int x = size; x < BLOCK_BITS * ColumnLanesInUse(size); ++x) columns[p].words[w][x] = 0;
    if constexpr (PLANES == 2) {
        if (size <= 32) {
            LinesFromPairedColumns(*lines[0], columns[0], *lines[1], columns[1], size);
            return;
        }
    }
    for (int p = 0; p < PLANES; ++p) LinesFromColumns(*lines[p], columns[p], size);
}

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
               int count, int size, bool wide) {
    if (size < 64) {
        JoinOneColumnLane(out, rows[0], columns[0], count, size);
        return;
    }
#if ZEL_X86_FEATURES
    if (UseWideVectors(wide)) {
        JoinLanesWithWideVectors(out, rows, columns, count, size);
        return;
    }
#else
    static_cast<void>(wide);
#endif
    JoinLanes<WordPair>(out, rows, columns, count, size);
}

void PackModuleLines(const ModuleMatrix& matrix, int size, std::uint8_t flags, ModuleLines& lines) {
    ModuleLines* planes[1] = {&lines};
    PackPlanes<1>(matrix, size, &flags, planes);
}

void PackModuleLines(const ModuleMatrix& matrix, int size, std::uint8_t firstFlags, ModuleLines& first,
                     std::uint8_t secondFlags, ModuleLines& second) {
    ModuleLines* planes[2] = {&first, &second};
    const std::uint8_t flags[2] = {firstFlags, secondFlags};
    PackPlanes<2>(matrix, size, flags, planes);
}

void PackSymbolPlanes(const ModuleMatrix& matrix, int size, SymbolPlanes& planes) {
    ClearPlanes(planes, size);
    BitSquare* targets[2] = {&planes.function, &planes.colour};
    const std::uint64_t flags[2] = {CELL_FUNCTION * BYTE_LOW_BITS,
                                    (CELL_FUNCTION_DARK | CELL_DATA_DARK) * BYTE_LOW_BITS};
    for (int x = 0; x < size; ++x)
        for (int w = 0; w < ColumnLanesInUse(size); ++w) PackColumnLane<2>(targets, matrix, flags, x, w, size);
}

}  // namespace zel
