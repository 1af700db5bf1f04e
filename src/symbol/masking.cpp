// The finished symbol from its column bitmaps, masked a column word at a time and written once,
// each word's bits spread to one byte per cell; tests/reference/masking.h masks cell by cell from
// the eight conditions, and the tests and the placement fuzzer compare. With AVX2 each store
// writes 32 cells from one shuffle.
#include "symbol/masking.h"

#include <array>
#include <cassert>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if ZEL_WIDE_VECTOR_WRITING
#include <immintrin.h>
#endif

#include "processor_features.h"
#include "symbol/format_info.h"
#include "word_lanes.h"

namespace zel {

namespace {

constexpr std::uint64_t BYTE_BIT_I = 0x8040201008040201;  // bit i of byte i

// Bit i of `bits` (below 256) to bit 8 i: the byte copied to every byte, bit i kept in byte i,
// and a carry into bit 7 of each byte that is not 0 (no byte carries into the next).
constexpr std::uint64_t SpreadBitsToBytes(std::uint64_t bits) {
    return ((((bits * BYTE_LOW_BITS) & BYTE_BIT_I) + 0x7F * BYTE_LOW_BITS) >> 7) & BYTE_LOW_BITS;
}

static_assert(SpreadBitsToBytes(0xFF) == BYTE_LOW_BITS && SpreadBitsToBytes(0x81) == 0x0100000000000001);

// SpreadBitsToBytes of every byte: one load per eight cells where the whole square is written.
constexpr auto SpreadBytes = [] {
    std::array<std::uint64_t, 256> table{};
    for (unsigned b = 0; b < 256; ++b) table[b] = SpreadBitsToBytes(b);
    return table;
}();

#if defined(__SSE2__)
// Each byte i of the result is 0xFF where bit i % 8 of byte i of `copies` is set, else 0.
__m128i TestEachBit(__m128i copies) {
    const __m128i select = _mm_set1_epi64x(static_cast<long long>(BYTE_BIT_I));
    return _mm_cmpeq_epi8(_mm_and_si128(copies, select), select);
}

// 64 cells from the 64 bits of `bits`, sixteen per store: the word's bytes each copied to
// eight bytes by three rounds of unpacking, then every copy tested against its own bit.
void SpreadWord(std::uint8_t* cells, std::uint64_t bits) {
    const __m128i ones = _mm_set1_epi8(1);
    const __m128i word = _mm_set1_epi64x(static_cast<long long>(bits));
    const __m128i pairs = _mm_unpacklo_epi8(word, word);    // bytes 0..7, each twice
    const __m128i low = _mm_unpacklo_epi16(pairs, pairs);   // bytes 0..3, each four times
    const __m128i high = _mm_unpackhi_epi16(pairs, pairs);  // bytes 4..7, each four times
    const __m128i copies[4] = {_mm_unpacklo_epi32(low, low), _mm_unpackhi_epi32(low, low),
                               _mm_unpacklo_epi32(high, high), _mm_unpackhi_epi32(high, high)};
    for (int k = 0; k < 4; ++k)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + 16 * k), _mm_and_si128(TestEachBit(copies[k]), ones));
}

// 16 cells from the low 16 bits of `bits`, in one store.
void SpreadSixteen(std::uint8_t* cells, std::uint64_t bits) {
    const __m128i word = _mm_cvtsi32_si128(static_cast<int>(bits & 0xFFFF));
    const __m128i pairs = _mm_unpacklo_epi8(word, word);      // bytes 0 and 1, each twice
    const __m128i fours = _mm_unpacklo_epi16(pairs, pairs);   // each four times
    const __m128i copies = _mm_unpacklo_epi32(fours, fours);  // each eight times
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cells), _mm_and_si128(TestEachBit(copies), _mm_set1_epi8(1)));
}
#else
// 64 cells from the 64 bits of `bits`, a byte of bits at a time.
void SpreadWord(std::uint8_t* cells, std::uint64_t bits) {
    for (int g = 0; g < 8; ++g) StoreCells(cells + 8 * g, SpreadBytes[(bits >> (8 * g)) & 0xFF]);
}

void SpreadSixteen(std::uint8_t* cells, std::uint64_t bits) {
    StoreCells(cells, SpreadBytes[bits & 0xFF]);
    StoreCells(cells + 8, SpreadBytes[(bits >> 8) & 0xFF]);
}
#endif

// The cells of column x, 1 dark and 0 light, from its bitmap words: whole groups of eight from
// each lane, then the last eight cells, which may overlap the others and cross a lane.
void WriteColumn(ModuleMatrix& matrix, int x, const std::uint64_t* column, int size) {
    std::uint8_t* cells = matrix[x];
    int w = 0;
    for (; 64 * w + 64 <= size; ++w) SpreadWord(cells + 64 * w, column[w]);
    for (int y = 64 * w; y + 8 <= size; y += 8) StoreCells(cells + y, SpreadBytes[(column[w] >> (y % 64)) & 0xFF]);
    const int last = size - 8;
    const int shift = last % 64;
    std::uint64_t bits = column[last / 64] >> shift;
    if (shift > 56) bits |= column[last / 64 + 1] << (64 - shift);
    StoreCells(cells + last, SpreadBytes[bits & 0xFF]);
}

// The same for a column of 16 to 63 cells in one word, sixteen cells at a time, then the last
// eight or sixteen, overlapping the others: eight where no more are left.
void WriteShortColumn(std::uint8_t* cells, std::uint64_t column, int size) {
    for (int y = 0; y + 16 <= size; y += 16) SpreadSixteen(cells + y, column >> y);
    if (size % 16 > 8) SpreadSixteen(cells + size - 16, column >> (size - 16));
    else if (size % 16 != 0) StoreCells(cells + size - 8, SpreadBytes[(column >> (size - 8)) & 0xFF]);
}

// Lane w of column x of the masked symbol, j being x modulo the mask's period: bit i for
// module (x, 64 w + i).
std::uint64_t MaskedWord(const SymbolPlanes& planes, int w, int x, int j, std::int32_t mask) {
    return planes.colour.words[w][x] ^ (MaskColumns.words[w][MASK_PERIOD * mask + j] & ~planes.function.words[w][x]);
}

// Column x of the masked symbol, bit y of word y / 64 for module (x, y), in the lanes in use.
void MaskedColumn(std::uint64_t (&column)[MASK_LANES], const SymbolPlanes& planes, int x, int j, int lanes,
                  std::int32_t mask) {
    for (int w = 0; w < lanes; ++w) column[w] = MaskedWord(planes, w, x, j, mask);
}

// Every column with 64-bit words, sixteen cells a store with SSE2: a column of 16 to 63 cells
// from its one word, a longer one a lane at a time.
void WriteColumnsPortably(ModuleMatrix& matrix, const SymbolPlanes& planes, int size, std::int32_t mask) {
    if (size >= 16 && size < 64) {
        const std::uint64_t* period = &MaskColumns.words[0][MASK_PERIOD * mask];
        for (int x = 0, j = 0; x < size; ++x, j = j + 1 == MASK_PERIOD ? 0 : j + 1)
            WriteShortColumn(matrix[x], planes.colour.words[0][x] ^ (period[j] & ~planes.function.words[0][x]), size);
        return;
    }
    const int lanes = ColumnLanesInUse(size);
    for (int x = 0, j = 0; x < size; ++x, j = j + 1 == MASK_PERIOD ? 0 : j + 1) {
        std::uint64_t column[MASK_LANES];
        MaskedColumn(column, planes, x, j, lanes, mask);
        WriteColumn(matrix, x, column, size);
    }
}

#if ZEL_WIDE_VECTOR_WRITING
// 32 cells from four bytes of `copies`, a word's eight bytes in every quarter: the bytes `first`
// to `first` + 3 each copied to eight bytes by one shuffle within each half, then each copy's
// own bit kept and made 1 where set.
template <int first>
[[gnu::target("avx2")]] inline __m256i CellsOfFourBytes(__m256i copies) {
    constexpr char a = first, b = first + 1, c = first + 2, d = first + 3;
    const __m256i eights =
        _mm256_shuffle_epi8(copies, _mm256_setr_epi8(a, a, a, a, a, a, a, a, b, b, b, b, b, b, b, b, c, c, c, c, c, c,
                                                     c, c, d, d, d, d, d, d, d, d));
    const __m256i select = _mm256_set1_epi64x(static_cast<long long>(BYTE_BIT_I));
    return _mm256_min_epu8(_mm256_and_si256(eights, select), _mm256_set1_epi8(1));
}

template <int first>
[[gnu::target("avx2")]] inline void SpreadThirtyTwo(std::uint8_t* cells, __m256i copies) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(cells), CellsOfFourBytes<first>(copies));
}

// Columns masked and written eight at a time with AVX-512, four with AVX2.
constexpr int COLUMN_GROUP = 8;
constexpr int WIDE_GROUP = 4;

// The mask's column words in the lanes in use, then again from the start for one group: a
// group starting at column x reads them from x % 12 on, which is 0, 4 or 8 for either group.
void RepeatPeriod(std::uint64_t (&period)[MASK_LANES][MASK_PERIOD + COLUMN_GROUP], int lanes, std::int32_t mask) {
    static_assert(MASK_PERIOD % COLUMN_GROUP == 4 && COLUMN_GROUP % WIDE_GROUP == 0);
    for (int w = 0; w < lanes; ++w) {
        const std::uint64_t* one = &MaskColumns.words[w][MASK_PERIOD * mask];
        for (int j = 0; j < MASK_PERIOD; ++j) period[w][j] = one[j];
        for (int j = 0; j < COLUMN_GROUP; ++j) period[w][MASK_PERIOD + j] = one[j];
    }
}

// Four words from `words` on.
[[gnu::target("avx2")]] inline __m256i LoadFour(const std::uint64_t* words) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(words));
}

// The masked words of a group's four columns, one vector a lane, and the 32 bits from row
// `last` on of each, the last cells of the column.
struct WideGroup {
    __m256i lanes[MASK_LANES];
    __m256i last;
};

// Column c of the group: each whole lane's word copied across the vector once and spread by two
// shuffles, its low and its high half; then the low half of the last lane where it is whole, and
// the last 32 cells, which overlap the others.
template <int c>
[[gnu::target("avx2")]] inline void WriteGroupColumn(std::uint8_t* cells, const WideGroup& group, int whole,
                                                     bool lowHalf, int last) {
    for (int w = 0; w < whole; ++w) {
        const __m256i copies = _mm256_permute4x64_epi64(group.lanes[w], c * 0x55);
        SpreadThirtyTwo<0>(cells + 64 * w, copies);
        SpreadThirtyTwo<4>(cells + 64 * w + 32, copies);
    }
    if (lowHalf) SpreadThirtyTwo<0>(cells + 64 * whole, _mm256_permute4x64_epi64(group.lanes[whole], c * 0x55));
    SpreadThirtyTwo<0>(cells + last, _mm256_permute4x64_epi64(group.last, c * 0x55));
}

// Every column of a symbol of 16 to 31 modules: the masked words of four columns from one vector
// operation, and each column's first and last 16 cells, which overlap, as the halves of one
// spread. A group's words past the symbol's last column are read but not written.
[[gnu::target("avx2"), gnu::flatten]] void WriteColumnsBelow32WithWideVectors(ModuleMatrix& matrix,
                                                                              const SymbolPlanes& planes, int size,
                                                                              std::int32_t mask) {
    assert(size >= 16 && size < 32);
    std::uint64_t period[MASK_LANES][MASK_PERIOD + COLUMN_GROUP];
    RepeatPeriod(period, 1, mask);
    const __m128i lastShift = _mm_cvtsi32_si128(size - 16);
    const __m256i firstSixteen = _mm256_set1_epi64x(0xFFFF);
    for (int x = 0, j = 0; x < size; x += WIDE_GROUP, j = (j + WIDE_GROUP) % MASK_PERIOD) {
        const __m256i colour = LoadFour(&planes.colour.words[0][x]), function = LoadFour(&planes.function.words[0][x]);
        const __m256i words = _mm256_xor_si256(colour, _mm256_andnot_si256(function, LoadFour(&period[0][j])));
        const __m256i firstAndLast = _mm256_or_si256(_mm256_and_si256(words, firstSixteen),
                                                     _mm256_slli_epi64(_mm256_srl_epi64(words, lastShift), 16));
        const __m256i cells[WIDE_GROUP] = {CellsOfFourBytes<0>(_mm256_permute4x64_epi64(firstAndLast, 0x00)),
                                           CellsOfFourBytes<0>(_mm256_permute4x64_epi64(firstAndLast, 0x55)),
                                           CellsOfFourBytes<0>(_mm256_permute4x64_epi64(firstAndLast, 0xAA)),
                                           CellsOfFourBytes<0>(_mm256_permute4x64_epi64(firstAndLast, 0xFF))};
        for (int c = 0; c < WIDE_GROUP && x + c < size; ++c) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(matrix[x + c]), _mm256_castsi256_si128(cells[c]));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(matrix[x + c] + size - 16),
                             _mm256_extracti128_si256(cells[c], 1));
        }
    }
}

// Every column of a symbol of 32 modules or more, 32 cells a store. The masked words of four
// columns come from one vector operation per lane and stay in the vector unit: moving a word
// from a general register for each store, or even for each lane, bounded the loop. A group's
// words past the symbol's last column are read but not written; the planes hold 64 columns a lane.
[[gnu::target("avx2"), gnu::flatten]] void WriteColumnsWithWideVectors(ModuleMatrix& matrix, const SymbolPlanes& planes,
                                                                       int size, std::int32_t mask) {
    static_assert(SQUARE_LINES % WIDE_GROUP == 0);
    const int lanes = ColumnLanesInUse(size);
    const int whole = size / 64;
    const bool lowHalf = size % 64 >= 32;
    const int last = size - 32;
    const int shift = last % 64;
    std::uint64_t period[MASK_LANES][MASK_PERIOD + COLUMN_GROUP];
    RepeatPeriod(period, lanes, mask);
    const __m128i right = _mm_cvtsi32_si128(shift), left = _mm_cvtsi32_si128(64 - shift);
    for (int x = 0, j = 0; x < size; x += WIDE_GROUP, j = (j + WIDE_GROUP) % MASK_PERIOD) {
        WideGroup group;
        for (int w = 0; w < lanes; ++w) {
            const __m256i colour = LoadFour(&planes.colour.words[w][x]),
                          function = LoadFour(&planes.function.words[w][x]);
            group.lanes[w] = _mm256_xor_si256(colour, _mm256_andnot_si256(function, LoadFour(&period[w][j])));
        }
        group.last = _mm256_srl_epi64(group.lanes[last / 64], right);
        if (shift > 32) group.last = _mm256_or_si256(group.last, _mm256_sll_epi64(group.lanes[last / 64 + 1], left));
        const int columns = size - x;
        WriteGroupColumn<0>(matrix[x], group, whole, lowHalf, last);
        if (columns > 1) WriteGroupColumn<1>(matrix[x + 1], group, whole, lowHalf, last);
        if (columns > 2) WriteGroupColumn<2>(matrix[x + 2], group, whole, lowHalf, last);
        if (columns > 3) WriteGroupColumn<3>(matrix[x + 3], group, whole, lowHalf, last);
    }
}

// Every column of any size: the masked words of eight columns in one vector operation per lane,
// then bit k of each word, in a mask register, becomes cell k, 1 or 0, in one instruction, 64
// cells a store; the last cells of a column, in the last lane in use, go under a mask of their
// own, so that no cell past the symbol is touched. A group's words past the symbol's last column
// are read but not written; the planes hold 64 columns a lane.
[[gnu::target("avx2,avx512f,avx512vl,avx512bw"), gnu::flatten]] void WriteColumnsByMaskRegisters(
    ModuleMatrix& matrix, const SymbolPlanes& planes, int size, std::int32_t mask) {
    static_assert(SQUARE_LINES % COLUMN_GROUP == 0);
    assert(size % 64 != 0);  // every symbol's side is odd
    const int lanes = ColumnLanesInUse(size);
    const int whole = size / 64;
    const auto lastCells = static_cast<__mmask64>((std::uint64_t{1} << (size % 64)) - 1);
    const __m512i ones = _mm512_set1_epi8(1);
    // Below 32 modules, versions 1 to 3, a column's masked word is made alone from 8-byte loads:
    // a group's wide loads there come right after the placement's stores to the same words, and
    // waited for them.
    if (size < 32) {
        for (int x = 0, j = 0; x < size; ++x, j = j + 1 == MASK_PERIOD ? 0 : j + 1)
            _mm512_mask_storeu_epi8(matrix[x], lastCells,
                                    _mm512_maskz_mov_epi8(MaskedWord(planes, 0, x, j, mask), ones));
        return;
    }
    std::uint64_t period[MASK_LANES][MASK_PERIOD + COLUMN_GROUP];
    RepeatPeriod(period, lanes, mask);
    for (int group = 0, j = 0; group < size; group += COLUMN_GROUP, j = (j + COLUMN_GROUP) % MASK_PERIOD) {
        std::uint64_t masked[MASK_LANES][COLUMN_GROUP];
        for (int w = 0; w < lanes; ++w) {
            const __m512i colour = _mm512_loadu_si512(&planes.colour.words[w][group]);
            const __m512i function = _mm512_loadu_si512(&planes.function.words[w][group]);
            const __m512i inverts = _mm512_loadu_si512(&period[w][j]);
            // colour ^ (inverts & ~function): 0xF0 ^ (0xAA & ~0xCC), one ternary-logic operation.
            _mm512_storeu_si512(masked[w], _mm512_ternarylogic_epi64(colour, function, inverts, 0xD2));
        }
        const int end = group + COLUMN_GROUP < size ? group + COLUMN_GROUP : size;
        for (int x = group; x < end; ++x) {
            std::uint8_t* cells = matrix[x];
            for (int w = 0; w < whole; ++w)
                _mm512_storeu_si512(cells + 64 * w, _mm512_maskz_mov_epi8(masked[w][x - group], ones));
            _mm512_mask_storeu_epi8(cells + 64 * whole, lastCells,
                                    _mm512_maskz_mov_epi8(masked[whole][x - group], ones));
        }
    }
}
#endif

}  // namespace

bool MaskRegisterWritingAvailable() {
#if ZEL_WIDE_VECTOR_WRITING
    return ProcessorHasAvx2() && ProcessorHasAvx512();
#else
    return false;
#endif
}

bool WideVectorWritingAvailable() {
#if ZEL_WIDE_VECTOR_WRITING
    return ProcessorHasAvx2();
#else
    return false;
#endif
}

void WriteMaskedSymbol(ModuleMatrix& matrix, SymbolPlanes& planes, int size, std::int32_t level, std::int32_t mask) {
    WriteMaskedSymbolWith(WritingCode::MASK_REGISTERS, matrix, planes, size, level, mask);
}

// The format word joins the colour plane first: its cells are function cells, which the mask
// leaves alone. The last eight cells of a column, which may overlap the others, go last.
void WriteMaskedSymbolWith(WritingCode code, ModuleMatrix& matrix, SymbolPlanes& planes, int size, std::int32_t level,
                           std::int32_t mask) {
    assert(mask >= 0 && mask < MASK_COUNT && size >= 8 && size <= MATRIX_SIZE);
    DrawFormatColumns(planes.colour, size, FormatWords[level][mask]);
#if ZEL_WIDE_VECTOR_WRITING
    if (code == WritingCode::MASK_REGISTERS && MaskRegisterWritingAvailable()) {
        WriteColumnsByMaskRegisters(matrix, planes, size, mask);
        return;
    }
    if (code != WritingCode::PORTABLE && size >= 16 && WideVectorWritingAvailable()) {
        if (size < 32) WriteColumnsBelow32WithWideVectors(matrix, planes, size, mask);
        else WriteColumnsWithWideVectors(matrix, planes, size, mask);
        return;
    }
#endif
    static_cast<void>(code);
    WriteColumnsPortably(matrix, planes, size, mask);
}

}  // namespace zel
