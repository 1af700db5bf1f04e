#include "symbol/placement.h"

#include "interface/encoder_state.h"

namespace zel {

namespace {

constexpr int TIMING_COLUMN = 6;

// Cursor of the zigzag walk: dx alternates between +1 and -1, dy is -1 upward and +1 downward.
struct Walk {
    int x, y, dx, dy;
};

// One step: across the column pair, and after each rightward step one row up or down; at the
// top or bottom edge the walk turns into the next pair, which never has its right column at 6.
void StepWalk(Walk& w, int size) {
    w.x += w.dx;
    w.dx = -w.dx;
    if (w.dx != -1) return;
    w.y += w.dy;
    if (w.y >= 0 && w.y < size) return;
    w.y -= w.dy;
    w.x -= 2;
    w.dy = -w.dy;
    if (w.x == TIMING_COLUMN) w.x = TIMING_COLUMN - 1;
}

// Steps to the next cell without CELL_FUNCTION; false once the walk has left the matrix.
bool NextDataCell(Walk& w, const ModuleMatrix& matrix, int size) {
    do {
        StepWalk(w, size);
        if (w.x < 0) return false;
    } while ((matrix[w.x][w.y] & CELL_FUNCTION) != 0);
    return true;
}

}  // namespace

// A sequence longer than the symbol holds stops where the data cells run out.
void PlaceDataModules() {
    const int size = encoderState.symbolSize;
    const std::int32_t count = encoderState.codewords.count;
    const std::uint8_t* bytes = encoderState.codewords.bytes;
    ModuleMatrix& matrix = encoderState.matrix;
    Walk w{size, size - 1, +1, +1};
    for (std::int32_t i = 0; i < count; ++i) {
        const unsigned byte = bytes[i];
        for (int bit = 7; bit >= 0; --bit) {
            if (!NextDataCell(w, matrix, size)) return;
            matrix[w.x][w.y] = static_cast<std::uint8_t>(((byte >> bit) & 1) * CELL_DATA_DARK);
        }
    }
}

}  // namespace zel
