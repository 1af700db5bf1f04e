// Codeword placement a byte at a time where four rows of a column pair are all data cells;
// tests/reference/placement.h walks the zigzag one cell at a time, and the tests compare
// the two on every version.
#include "symbol/placement.h"

#include <array>
#include <cassert>
#include <cstring>

namespace zel {

namespace {

constexpr int TIMING_COLUMN = 6;
constexpr int BLOCK_ROWS = 4;  // rows of a pair that take one byte of the sequence at once
constexpr std::uint32_t FUNCTION_IN_FOUR = 0x01010101u * CELL_FUNCTION;

// The codeword bits in sequence order, bit 7 of each codeword first; `next` counts those placed.
struct CodewordBits {
    const std::uint8_t* bytes;
    std::int32_t total;  // 8 times the codeword count
    std::int32_t next;
};

// The next eight bits, from any bit position; requires that many left. The byte after the
// last one is never read: at a whole-byte position it would be shifted out anyway.
unsigned TakeByte(CodewordBits& bits) {
    const std::int32_t at = bits.next >> 3;
    const std::int32_t following = 8 * (at + 1) < bits.total ? at + 1 : at;
    const unsigned window = static_cast<unsigned>(bits.bytes[at]) << 8 | bits.bytes[following];
    const int offset = bits.next & 7;
    bits.next += 8;
    return (window >> (8 - offset)) & 0xFF;
}

unsigned TakeBit(CodewordBits& bits) {
    const unsigned bit = (bits.bytes[bits.next >> 3] >> (7 - (bits.next & 7))) & 1;
    ++bits.next;
    return bit;
}

// The cells of four rows of a pair in memory order, from one byte of bits in walk order: right
// cell, left cell, row after row, downward from the lowest row index or upward from the highest.
struct PairCells {
    std::array<std::uint8_t, BLOCK_ROWS> right, left;
};
using PairTable = std::array<PairCells, 256>;

constexpr PairTable MakePairTable(bool upward) {
    PairTable table{};
    for (unsigned byte = 0; byte < 256; ++byte)
        for (int i = 0; i < BLOCK_ROWS; ++i) {
            const int row = upward ? BLOCK_ROWS - 1 - i : i;  // place in walk order
            table[byte].right[i] = static_cast<std::uint8_t>(((byte >> (7 - 2 * row)) & 1) * CELL_DATA_DARK);
            table[byte].left[i] = static_cast<std::uint8_t>(((byte >> (6 - 2 * row)) & 1) * CELL_DATA_DARK);
        }
    return table;
}

constexpr PairTable DownwardCells = MakePairTable(false);
constexpr PairTable UpwardCells = MakePairTable(true);

// A column pair of the walk: its right and left column and its direction.
struct ColumnPair {
    std::uint8_t* right;
    std::uint8_t* left;
    bool upward;
};

std::uint32_t Load4(const std::uint8_t* cells) {
    std::uint32_t v;
    std::memcpy(&v, cells, sizeof v);
    return v;
}

// What the eight cells of rows top .. top + 3 of a pair are.
enum class BlockCells { DATA, FUNCTION, MIXED };

BlockCells CellsOf(const ColumnPair& pair, int top) {
    const std::uint32_t right = Load4(pair.right + top) & FUNCTION_IN_FOUR;
    const std::uint32_t left = Load4(pair.left + top) & FUNCTION_IN_FOUR;
    if ((right | left) == 0) return BlockCells::DATA;
    return (right & left) == FUNCTION_IN_FOUR ? BlockCells::FUNCTION : BlockCells::MIXED;
}

// Rows top .. top + 3 of data cells at once when a byte is left; false, with nothing changed,
// otherwise.
bool PlaceBlock(CodewordBits& bits, const ColumnPair& pair, int top) {
    if (bits.total - bits.next < 8) return false;
    const PairCells& cells = (pair.upward ? UpwardCells : DownwardCells)[TakeByte(bits)];
    std::memcpy(pair.right + top, cells.right.data(), BLOCK_ROWS);
    std::memcpy(pair.left + top, cells.left.data(), BLOCK_ROWS);
    return true;
}

// One row, right cell first, passing over function cells; false once the last bit is placed
// and the walk must stop.
bool PlaceRow(CodewordBits& bits, const ColumnPair& pair, int y) {
    for (std::uint8_t* column : {pair.right, pair.left}) {
        if ((column[y] & CELL_FUNCTION) != 0) continue;
        if (bits.next == bits.total) return false;
        column[y] = static_cast<std::uint8_t>(TakeBit(bits) * CELL_DATA_DARK);
    }
    return true;
}

// The rows of one pair in walk order, four at a time where they are all data or all function cells.
bool PlacePair(CodewordBits& bits, const ColumnPair& pair, int size) {
    const int step = pair.upward ? -1 : 1;
    const int blockEnd = pair.upward ? BLOCK_ROWS - 1 : size - BLOCK_ROWS;  // last y whose four rows fit
    int y = pair.upward ? size - 1 : 0;
    for (; pair.upward ? y >= blockEnd : y <= blockEnd; y += step) {
        // Four rows of function cells take nothing, as four rows of data cells take a byte.
        const int top = pair.upward ? y - (BLOCK_ROWS - 1) : y;
        const BlockCells cells = CellsOf(pair, top);
        if (cells == BlockCells::FUNCTION || (cells == BlockCells::DATA && PlaceBlock(bits, pair, top))) {
            y += (BLOCK_ROWS - 1) * step;
        } else if (!PlaceRow(bits, pair, y)) {
            return false;
        }
    }
    for (; y >= 0 && y < size; y += step)
        if (!PlaceRow(bits, pair, y)) return false;
    return true;
}

}  // namespace

// The walk's column pairs from the right edge, the first upward and then alternating, the
// pair right of the timing column followed by (5, 4). A sequence longer than the symbol holds
// stops where the data cells run out.
void PlaceDataModules(ModuleMatrix& matrix, const CodewordSequence& codewords, int size) {
    assert(codewords.count >= 0 && codewords.count <= CODEWORD_LIMIT && size <= MATRIX_SIZE);
    CodewordBits bits{codewords.bytes, 8 * codewords.count, 0};
    bool upward = true;
    for (int right = size - 1; right >= 1; right -= 2) {
        if (right == TIMING_COLUMN) right = TIMING_COLUMN - 1;
        if (!PlacePair(bits, {matrix[right], matrix[right - 1], upward}, size)) return;
        upward = !upward;
    }
}

}  // namespace zel
