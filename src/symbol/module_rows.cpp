// The matrix is stored a column at a time, so a row-by-row copy is a transpose. Read cell by cell,
// every cell of a row comes from another column, 177 bytes further on; instead the copy takes
// square blocks: sixteen columns by sixteen rows in SSE2 registers on x86-64, eight by eight in
// 64-bit words elsewhere. Every side (21 to 177) is at least one block, so the last block of a
// row or column of blocks starts one block short of the side and overlaps the one before it: it
// writes some cells twice, with the same values, and no cell is left to a loop of its own.
#include "symbol/module_rows.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "word_lanes.h"

namespace zel {

namespace {

#if defined(__SSE2__)

constexpr std::int32_t BLOCK = 16;

// Each step interleaves register k with register k + 8 a byte at a time: taking the register's
// number and the byte's as one eight-bit index (register high), a step turns it left by one, so
// four steps swap the two halves: byte j of register i goes to byte i of register j.
void TransposeBlock(__m128i (&lanes)[BLOCK]) {
    for (int step = 0; step < 4; ++step) {
        __m128i next[BLOCK];
        for (int k = 0; k < BLOCK / 2; ++k) {
            next[2 * k] = _mm_unpacklo_epi8(lanes[k], lanes[k + BLOCK / 2]);
            next[2 * k + 1] = _mm_unpackhi_epi8(lanes[k], lanes[k + BLOCK / 2]);
        }
        for (int k = 0; k < BLOCK; ++k) lanes[k] = next[k];
    }
}

// The block whose top-left cell is (x, y).
void CopyBlock(const ModuleMatrix& matrix, std::int32_t size, std::int32_t x, std::int32_t y, std::uint8_t* rows) {
    __m128i lanes[BLOCK];
    for (int i = 0; i < BLOCK; ++i) lanes[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(matrix[x + i] + y));
    TransposeBlock(lanes);
    for (int j = 0; j < BLOCK; ++j) _mm_storeu_si128(reinterpret_cast<__m128i*>(rows + (y + j) * size + x), lanes[j]);
}

#else

constexpr std::int32_t BLOCK = 8;

// Exchanges the bytes of `a` selected by `low` shifted up by `shift` with the bytes of `b`
// selected by `low`: the off-diagonal halves of a square of byte lanes trade places.
void Exchange(std::uint64_t& a, std::uint64_t& b, std::uint64_t low, int shift) {
    const std::uint64_t t = ((a >> shift) ^ b) & low;
    a ^= t << shift;
    b ^= t;
}

// words[i] holds byte j = cell (i, j) of the block; afterwards words[j] holds byte i = that cell.
void TransposeBlock(std::uint64_t (&words)[BLOCK]) {
    for (int i = 0; i < 4; ++i) Exchange(words[i], words[i + 4], 0x00000000FFFFFFFF, 32);
    for (int i = 0; i < BLOCK; i += 4) {
        Exchange(words[i], words[i + 2], 0x0000FFFF0000FFFF, 16);
        Exchange(words[i + 1], words[i + 3], 0x0000FFFF0000FFFF, 16);
    }
    for (int i = 0; i < BLOCK; i += 2) Exchange(words[i], words[i + 1], 0x00FF00FF00FF00FF, 8);
}

// The block whose top-left cell is (x, y).
void CopyBlock(const ModuleMatrix& matrix, std::int32_t size, std::int32_t x, std::int32_t y, std::uint8_t* rows) {
    std::uint64_t words[BLOCK];
    for (int i = 0; i < BLOCK; ++i) words[i] = LoadCells(matrix[x + i] + y);
    TransposeBlock(words);
    for (int j = 0; j < BLOCK; ++j) StoreCells(rows + (y + j) * size + x, words[j]);
}

#endif

// The start of the block after the one at `at`: the last block ends at the side.
std::int32_t NextBlock(std::int32_t at, std::int32_t size) {
    return at + BLOCK == size ? size : (at + 2 * BLOCK <= size ? at + BLOCK : size - BLOCK);
}

}  // namespace

void CopyModuleRows(const ModuleMatrix& matrix, std::int32_t size, std::uint8_t* rows) {
    for (std::int32_t y = 0; y < size; y = NextBlock(y, size))
        for (std::int32_t x = 0; x < size; x = NextBlock(x, size)) CopyBlock(matrix, size, x, y, rows);
}

}  // namespace zel
