#pragma once

// The penalty rules written out one by one, as the model the fast ScoreModuleLinesWith must match. Only
// the cell flags are shared with the library, which scores 64 bit-packed lines at a time.

#include <cstdint>

#include "symbol/module_matrix.h"

namespace zel::reference {

// Rule 1 on one line of `size` modules; dark(p) gives the colour of module p.
template <class Dark>
std::int32_t RunPoints(Dark dark, int size) {
    std::int32_t points = 0;
    int p = 0;
    while (p < size - 4) {
        const bool colour = dark(p);
        int q = p + 1;
        while (q < size && dark(q) == colour) ++q;
        if (q - p >= 5) points += q - p - 2;
        p = q;
    }
    return points;
}

// Rule 3 on one line; positions outside the line count as light.
template <class Dark>
std::int32_t FinderPoints(Dark dark, int size) {
    static constexpr bool FinderLine[7] = {true, false, true, true, true, false, true};
    auto at = [&](int p) { return p >= 0 && p < size && dark(p); };
    std::int32_t points = 0;
    for (int p = 0; p + 7 <= size; ++p) {
        bool match = true;
        for (int i = 0; i < 7 && match; ++i) match = at(p + i) == FinderLine[i];
        if (!match || (p > 0 && at(p - 1)) || (p + 7 < size && at(p + 7))) continue;
        bool lightBefore = true;
        bool lightAfter = true;
        for (int i = 1; i <= 4; ++i) {
            lightBefore = lightBefore && !at(p - i);
            lightAfter = lightAfter && !at(p + 6 + i);
        }
        if (lightBefore || lightAfter) points += 40;
    }
    return points;
}

// Dark by its function colour or by its masked data colour, whatever else the cell holds.
inline bool Dark(const ModuleMatrix& matrix, int x, int y) {
    return (matrix[x][y] & (CELL_FUNCTION_DARK | CELL_MASKED_DARK)) != 0;
}

inline std::int32_t ColumnRunPoints(const ModuleMatrix& matrix, int size, int x) {
    return RunPoints([&matrix, x](int p) { return Dark(matrix, x, p); }, size);
}
inline std::int32_t RowRunPoints(const ModuleMatrix& matrix, int size, int y) {
    return RunPoints([&matrix, y](int p) { return Dark(matrix, p, y); }, size);
}
inline std::int32_t ColumnFinderPoints(const ModuleMatrix& matrix, int size, int x) {
    return FinderPoints([&matrix, x](int p) { return Dark(matrix, x, p); }, size);
}
inline std::int32_t RowFinderPoints(const ModuleMatrix& matrix, int size, int y) {
    return FinderPoints([&matrix, y](int p) { return Dark(matrix, p, y); }, size);
}

inline std::int32_t BlockPoints(const ModuleMatrix& matrix, int size) {
    std::int32_t points = 0;
    for (int x = 0; x + 1 < size; ++x)
        for (int y = 0; y + 1 < size; ++y) {
            const bool c = Dark(matrix, x, y);
            if (Dark(matrix, x + 1, y) == c && Dark(matrix, x, y + 1) == c && Dark(matrix, x + 1, y + 1) == c)
                points += 3;
        }
    return points;
}

inline std::int32_t BalancePoints(const ModuleMatrix& matrix, int size) {
    std::int32_t light = 0;
    for (int x = 0; x < size; ++x)
        for (int y = 0; y < size; ++y) light += Dark(matrix, x, y) ? 0 : 1;
    const std::int32_t percent = 100 * light / (size * size);
    const std::int32_t deviation = percent > 50 ? percent - 50 : 50 - percent;
    return 10 * (deviation / 5);
}

struct PenaltyParts {
    std::int32_t columnRuns, rowRuns, blocks, columnFinders, rowFinders, balance;
    std::int32_t Total() const { return columnRuns + rowRuns + blocks + columnFinders + rowFinders + balance; }
};

// The six passes in their order over the symbol of `size` modules in the matrix.
inline PenaltyParts ScorePenaltyParts(const ModuleMatrix& matrix, int size) {
    PenaltyParts parts{};
    for (int x = 0; x < size; ++x) parts.columnRuns += ColumnRunPoints(matrix, size, x);
    for (int y = 0; y < size; ++y) parts.rowRuns += RowRunPoints(matrix, size, y);
    parts.blocks = BlockPoints(matrix, size);
    for (int x = 0; x < size; ++x) parts.columnFinders += ColumnFinderPoints(matrix, size, x);
    for (int y = 0; y < size; ++y) parts.rowFinders += RowFinderPoints(matrix, size, y);
    parts.balance = BalancePoints(matrix, size);
    return parts;
}

inline std::int32_t ScorePenalty(const ModuleMatrix& matrix, int size) {
    return ScorePenaltyParts(matrix, size).Total();
}

}  // namespace zel::reference
