// The matrix is stored a column at a time, so a row-by-row copy is a transpose. Read cell by cell,
// every cell of a row comes from another column, 177 bytes further on; instead the copy takes
// blocks of eight columns by eight rows: eight words of one column each, transposed as an 8 x 8
// matrix of bytes in three rounds of exchanges, give eight words of one row each.
#include "symbol/module_rows.h"

#include "word_lanes.h"

namespace zel {

namespace {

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

}  // namespace

void CopyModuleRows(const ModuleMatrix& matrix, std::int32_t size, std::uint8_t* rows) {
    const std::int32_t whole = size - size % BLOCK;  // columns and rows in whole blocks
    for (std::int32_t y = 0; y < whole; y += BLOCK) {
        std::uint8_t* out = rows + y * size;
        for (std::int32_t x = 0; x < whole; x += BLOCK) {
            std::uint64_t words[BLOCK];
            for (int i = 0; i < BLOCK; ++i) words[i] = LoadCells(matrix[x + i] + y);
            TransposeBlock(words);
            for (int j = 0; j < BLOCK; ++j) StoreCells(out + j * size + x, words[j]);
        }
        // The last columns, short of a block, of these eight rows.
        for (int j = 0; j < BLOCK; ++j)
            for (std::int32_t x = whole; x < size; ++x) out[j * size + x] = matrix[x][y + j];
    }
    // The last rows, short of a block.
    for (std::int32_t y = whole; y < size; ++y)
        for (std::int32_t x = 0; x < size; ++x) rows[y * size + x] = matrix[x][y];
}

}  // namespace zel
