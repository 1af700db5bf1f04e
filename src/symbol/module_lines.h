#pragma once

#include <cstdint>
#include <initializer_list>

#include "symbol/module_matrix.h"

namespace zel {

// The 2 * size lines of a symbol, bit-packed so that one word operation handles 64 lines at one
// position: bit b of words[w][LINE_MARGIN + p] is module p of line 64 w + b. Lines 0..size-1 are
// the columns (line x, position y) and lines size..2 size-1 the rows (line size + y, position x),
// so position p, bits 0..size-1, is also row p with bit x for column x.
inline constexpr int LINE_LANES = (2 * MATRIX_SIZE + 63) / 64;
inline constexpr int LINE_MARGIN = 8;  // light positions before and after every line
inline constexpr int LINE_SLOTS = LINE_MARGIN + MATRIX_SIZE + LINE_MARGIN;

// Lane-major, so that the positions of one lane are one contiguous run of words.
struct ModuleLines {
    std::uint64_t words[LINE_LANES][LINE_SLOTS];
};

// Lanes that hold the 2 * size lines; every bit past line 2 size - 1 is 0.
constexpr int LineLanesInUse(int size) { return (2 * size + 63) / 64; }
// Lanes that hold the columns, that is the row bits 0..size-1 of each position.
constexpr int ColumnLanesInUse(int size) { return (size + 63) / 64; }

// Bits 64 w .. limit - 1 of lane w.
constexpr std::uint64_t LaneBitsBelow(int w, int limit) {
    const int bits = limit - 64 * w;
    if (bits >= 64) return ~std::uint64_t{0};
    return bits <= 0 ? 0 : (std::uint64_t{1} << bits) - 1;
}

// Clears the margins of every lane in use, which the passes over the lines read as light.
inline void ClearMargins(ModuleLines& lines, int size) {
    for (int w = 0; w < LineLanesInUse(size); ++w)
        for (int m = 0; m < LINE_MARGIN; ++m) lines.words[w][m] = lines.words[w][LINE_MARGIN + size + m] = 0;
}

// The builds of the joins and transposes below, all giving the same lines: word by word (two a
// step where there are 128-bit vectors); four words a step with AVX2; with AVX-512 BW and GFNI,
// eight words a step and each 64 x 64 bit block transposed by byte permutations around one affine
// transform per 8 x 8 bit tile. A code falls back to the one before it where the processor lacks
// its instructions.
enum class LineCode { PORTABLE, WIDE_VECTORS, AFFINE_VECTORS };

// Lanes out[w][p], p < count, of every lane in use: the bits of rows[w][p] below bit `size`
// (row p's modules) and the bits of columns[j][p] below bit `size` (column p's), moved up to
// bit size + 64 j. rows and columns name ColumnLanesInUse(size) lanes each.
void JoinLines(std::uint64_t* const* out, const std::uint64_t* const* rows, const std::uint64_t* const* columns,
               int count, int size, LineCode code = LineCode::PORTABLE);

// One orientation of the square: bit i of words[w][n] is position 64 w + i of line n. As column
// bitmaps, bit i of words[w][x] is module (x, 64 w + i).
inline constexpr int SQUARE_LANES = ColumnLanesInUse(MATRIX_SIZE);
inline constexpr int SQUARE_LINES = 64 * SQUARE_LANES;
struct BitSquare {
    std::uint64_t words[SQUARE_LANES][SQUARE_LINES];
};

// A symbol before its mask, as column bitmaps: `function` marks the function modules, `colour`
// is dark where a function module is dark or a codeword bit is 1, with every format cell light
// and the fixed dark module dark. Every bit past the square, in the lanes in use and the lines
// up to 64 times their count, is 0.
struct SymbolPlanes {
    BitSquare function, colour;
};

// Sets the modules (x, y + k) of the column bitmaps `square` for every bit k of `rows`; rows past
// the last lane are dropped.
constexpr void SetColumnRows(BitSquare& square, int x, int y, std::uint64_t rows) {
    const int w = y / 64;
    const int shift = y % 64;
    square.words[w][x] |= rows << shift;
    if (shift != 0 && w + 1 < SQUARE_LANES) square.words[w + 1][x] |= rows >> (64 - shift);
}

// Both planes of a symbol of `size` modules cleared, as far as the contract above reaches.
constexpr void ClearPlanes(SymbolPlanes& planes, int size) {
    for (BitSquare* plane : {&planes.function, &planes.colour})
        for (int w = 0; w < ColumnLanesInUse(size); ++w)
            for (int x = 0; x < 64 * ColumnLanesInUse(size); ++x) plane->words[w][x] = 0;
}
// The rows of a square whose bits past the symbol's `size` are 0, from its columns.
void TransposeSquare(BitSquare& rows, const BitSquare& columns, int size, LineCode code = LineCode::PORTABLE);
// The lines of one plane from its row and column bitmaps, margins cleared.
void JoinPlane(ModuleLines& lines, const BitSquare& rows, const BitSquare& columns, int size,
               LineCode code = LineCode::PORTABLE);
// The lines of the colour plane, or any plane, from its columns alone, margins cleared.
void JoinColourLines(ModuleLines& colour, const BitSquare& columns, int size, LineCode code = LineCode::PORTABLE);
// The lines of both planes, margins cleared, where the function plane is its own transpose, as
// every symbol's is.
void JoinSymmetricPlanes(ModuleLines& colour, ModuleLines& function, const SymbolPlanes& planes, int size,
                         LineCode code = LineCode::PORTABLE);

// Where a module lies in one of its lines: bit `bit` of words[lane][slot].
struct LineBit {
    int lane, slot;
    std::uint64_t bit;
};

// Module (x, y) in its column line, then in its row line.
constexpr void FindModuleBits(LineBit (&bits)[2], int size, int x, int y) {
    bits[0] = {x / 64, LINE_MARGIN + y, std::uint64_t{1} << (x % 64)};
    bits[1] = {(size + y) / 64, LINE_MARGIN + x, std::uint64_t{1} << ((size + y) % 64)};
}

}  // namespace zel
