/*
 * Computes the penalty of the symbol held in the global encoderState, reading its matrix module by
 * module. RunPoints and FinderPoints judge one line through a callable, and the row and column
 * functions bind that callable to a line of the matrix. ScorePenaltyParts sums them over all
 * lines, adds the blocks and the balance, and keeps the parts apart until Total joins them. The
 * matrix and symbolSize must be set before a call that scores the symbol.
 */
#pragma once

// The penalty rules written out one by one, as the model the fast ScorePenalty must match.

#include <cstdint>

#include "interface/encoder_state.h"

namespace zel::reference {

// Rule 1 on one line of `size` modules; dark(p) gives the colour of module p.
template <class Dark>
std::int32_t RunPoints(Dark dark, int size) {
    std::int32_t points = 0;
    int p = 0;
    // A run that starts in the last four modules is too short to score.
    while (p < size - 4) {
        const bool colour = dark(p);
        int q = p + 1;
        while (q < size && dark(q) == colour) ++q;
        // Five modules give 3 points and each further one adds 1, so a line of 21 in one colour
        // gives 19.
        if (q - p >= 5) points += q - p - 2;
        p = q;
    }
    return points;
}

// Rule 3 on one line; positions outside the line count as light.
template <class Dark>
std::int32_t FinderPoints(Dark dark, int size) {
    static constexpr bool pattern[7] = {true, false, true, true, true, false, true};
    // The range test comes first, so dark is not called with a position outside the line.
    auto at = [&](int p) { return p >= 0 && p < size && dark(p); };
    std::int32_t points = 0;
    for (int p = 0; p + 7 <= size; ++p) {
        bool match = true;
        for (int i = 0; i < 7 && match; ++i) match = at(p + i) == pattern[i];
        // A dark module right beside the pattern rules it out, even with four light ones on the
        // other side: 000010111011 gives nothing.
        if (!match || (p > 0 && at(p - 1)) || (p + 7 < size && at(p + 7))) continue;
        bool lightBefore = true;
        bool lightAfter = true;
        for (int i = 1; i <= 4; ++i) {
            lightBefore = lightBefore && !at(p - i);
            lightAfter = lightAfter && !at(p + 6 + i);
        }
        // Light on both sides still counts once.
        if (lightBefore || lightAfter) points += 40;
    }
    return points;
}

inline bool Dark(int x, int y) { return IsDark(encoderState.matrix[x][y]); }

inline std::int32_t ColumnRunPoints(int x) {
    return RunPoints([x](int p) { return Dark(x, p); }, encoderState.symbolSize);
}
// The row fixes the second index and runs along the first; the column functions do the reverse.
inline std::int32_t RowRunPoints(int y) {
    return RunPoints([y](int p) { return Dark(p, y); }, encoderState.symbolSize);
}
inline std::int32_t ColumnFinderPoints(int x) {
    return FinderPoints([x](int p) { return Dark(x, p); }, encoderState.symbolSize);
}
inline std::int32_t RowFinderPoints(int y) {
    return FinderPoints([y](int p) { return Dark(p, y); }, encoderState.symbolSize);
}

// Squares overlap, so a 3 x 3 area of one colour holds four of them and gives 12.
inline std::int32_t BlockPoints() {
    const int size = encoderState.symbolSize;
    std::int32_t points = 0;
    for (int x = 0; x + 1 < size; ++x)
        for (int y = 0; y + 1 < size; ++y) {
            const bool c = Dark(x, y);
            if (Dark(x + 1, y) == c && Dark(x, y + 1) == c && Dark(x + 1, y + 1) == c) points += 3;
        }
    return points;
}

inline std::int32_t BalancePoints() {
    const int size = encoderState.symbolSize;
    std::int32_t light = 0;
    for (int x = 0; x < size; ++x)
        for (int y = 0; y < size; ++y) light += Dark(x, y) ? 0 : 1;
    // Truncation makes the bounds uneven. Of 441 modules, 243 light give 55 percent and 10 points,
    // 242 give 54 and none; on the other side 203 give 46 and none, 202 give 45 and 10 points.
    const std::int32_t percent = 100 * light / (size * size);
    const std::int32_t deviation = percent > 50 ? percent - 50 : 50 - percent;
    return 10 * (deviation / 5);
}

struct PenaltyParts {
    std::int32_t columnRuns, rowRuns, blocks, columnFinders, rowFinders, balance;
    std::int32_t Total() const { return columnRuns + rowRuns + blocks + columnFinders + rowFinders + balance; }
};

// The six passes in their order.
inline PenaltyParts ScorePenaltyParts() {
    const int size = encoderState.symbolSize;
    // The sums below add to these fields, so they must start at zero.
    PenaltyParts parts{};
    for (int x = 0; x < size; ++x) parts.columnRuns += ColumnRunPoints(x);
    for (int y = 0; y < size; ++y) parts.rowRuns += RowRunPoints(y);
    parts.blocks = BlockPoints();
    for (int x = 0; x < size; ++x) parts.columnFinders += ColumnFinderPoints(x);
    for (int y = 0; y < size; ++y) parts.rowFinders += RowFinderPoints(y);
    parts.balance = BalancePoints();
    return parts;
}

inline std::int32_t ScorePenalty() { return ScorePenaltyParts().Total(); }

}  // namespace zel::reference
