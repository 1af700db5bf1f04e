#pragma once

// Codeword placement written as the walk's one step function, applied cell after cell: the
// model the fast PlaceCodewordBits must match. Only the codeword sequence type and the cell flags
// are shared with the library, which places whole runs of cells into column bitmaps.

#include <cstdint>

#include "ecc/codeword_sequence.h"
#include "symbol/module_matrix.h"

namespace zel::reference {

// Cursor of the zigzag walk: dx alternates between +1 and -1, dy is -1 upward and +1 downward.
struct Walk {
    int x, y, dx, dy;
};

// One step: across the column pair, and after each rightward step one row up or down; at the
// top or bottom edge the walk turns into the next pair, which never has its right column at 6.
inline void StepWalk(Walk& w, int size) {
    w.x += w.dx;
    w.dx = -w.dx;
    if (w.dx == -1) w.y += w.dy;
    if (w.y >= 0 && w.y < size) return;
    w.y = w.y < 0 ? 0 : size - 1;
    w.x -= 2;
    w.dy = -w.dy;
    if (w.x == 6) w.x = 5;
}

// Steps to the next cell without CELL_FUNCTION; false once the walk has left the matrix.
inline bool NextDataCell(const ModuleMatrix& matrix, Walk& w, int size) {
    do {
        StepWalk(w, size);
        if (w.x < 0) return false;
    } while ((matrix[w.x][w.y] & CELL_FUNCTION) != 0);
    return true;
}

// Starts outside the matrix, so that the first step lands on the bottom-right corner.
inline void PlaceDataModules(ModuleMatrix& matrix, const CodewordSequence& codewords, int size) {
    Walk w{size, size - 1, +1, +1};
    for (std::int32_t i = 0; i < codewords.count; ++i)
        for (int bit = 7; bit >= 0; --bit) {
            if (!NextDataCell(matrix, w, size)) return;
            const int value = (codewords.bytes[i] >> bit) & 1;
            matrix[w.x][w.y] = static_cast<std::uint8_t>(value * CELL_DATA_DARK);
        }
}

}  // namespace zel::reference
