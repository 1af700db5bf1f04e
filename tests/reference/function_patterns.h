#pragma once

// The function patterns, the format information and the version information described module by
// module: what each module of a symbol is, decided from its coordinates alone, and the matrix
// drawn from that. The library draws finders and alignment patterns from row tables, in an order
// that lets a skip test drop the centres inside the finders; this form shares none of it, nor the
// format and version words or their cell tables. Only the alignment coordinates of the version
// table and the cell flags are shared.

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <utility>

#include "symbol/module_matrix.h"
#include "version_table.h"

namespace zel::reference {

inline int SideOf(int version) { return 17 + 4 * version; }

// The remainder of `value` divided by `generator`, both polynomials over GF(2).
inline std::uint32_t Gf2Remainder(std::uint32_t value, std::uint32_t generator) {
    const auto degree = [](std::uint32_t p) { return static_cast<int>(std::bit_width(p)) - 1; };
    while (degree(value) >= degree(generator)) value ^= generator << (degree(value) - degree(generator));
    return value;
}

// Level code (L 01, M 00, Q 11, H 10) and mask pattern, then their BCH (15, 5) remainder for
// x^10 + x^8 + x^5 + x^4 + x^2 + x + 1, all of it masked with 101010000010010.
inline std::int32_t FormatWord(int level, int mask) {
    static constexpr std::uint32_t LevelCode[4] = {0b01, 0b00, 0b11, 0b10};
    const std::uint32_t data = (LevelCode[level] << 3 | static_cast<std::uint32_t>(mask)) << 10;
    return static_cast<std::int32_t>((data | Gf2Remainder(data, 0b10100110111)) ^ 0b101010000010010);
}

// The version in six bits, then its BCH (18, 6) remainder for
// x^12 + x^11 + x^10 + x^9 + x^8 + x^5 + x^2 + 1.
inline std::int32_t VersionWord(int version) {
    const std::uint32_t data = static_cast<std::uint32_t>(version) << 12;
    return static_cast<std::int32_t>(data | Gf2Remainder(data, 0b1111100100101));
}

// What a module is before masking: a data module, a light or dark function module, or one that
// carries format bit `bit` (0 to 14, counted from the least significant) or is the fixed dark module.
enum class ModuleKind { DATA, LIGHT, DARK, FORMAT, FIXED_DARK };

struct Module {
    ModuleKind kind;
    int bit;  // of the format word, for FORMAT
};

// The format bit that (x, y) carries in either copy, -1 if none: the first copy down column 8 from
// the top and then leftwards along row 8, the second copy leftwards along row 8 from the right
// edge and then down column 8 to the bottom edge; the timing modules (8, 6) and (6, 8) are passed.
inline int FormatBitAt(int size, int x, int y) {
    if (x == 8 && y <= 8 && y != 6) return y < 6 ? y : y - 1;
    if (y == 8 && x <= 7 && x != 6) return x == 7 ? 8 : 14 - x;
    if (y == 8 && x >= size - 8) return size - 1 - x;
    if (x == 8 && y >= size - 7) return y - (size - 15);
    return -1;
}

// The rings of a pattern around its centre: `rings[d]` is whether the ring at distance d is dark.
inline ModuleKind Ring(int dx, int dy, const bool* rings) {
    const int d = std::abs(dx) > std::abs(dy) ? std::abs(dx) : std::abs(dy);
    return rings[d] ? ModuleKind::DARK : ModuleKind::LIGHT;
}

// Whether (x, y) lies within two modules of an alignment centre: every pair of the coordinates 6
// and those of the version table, except the three pairs that fall on the finders.
inline bool NearAlignmentCentre(int version, int x, int y, int& dx, int& dy) {
    const VersionRecord& record = VersionTable[version];
    if (record.alignmentCount == 0) return false;
    int centres[ALIGNMENT_COORDINATE_LIMIT + 1] = {6};
    for (int k = 0; k < record.alignmentCount; ++k) centres[k + 1] = record.alignmentCoordinates[k];
    const int last = centres[record.alignmentCount];
    for (int a = 0; a <= record.alignmentCount; ++a)
        for (int b = 0; b <= record.alignmentCount; ++b) {
            const int cx = centres[a], cy = centres[b];
            if ((cx == 6 && cy == 6) || (cx == 6 && cy == last) || (cx == last && cy == 6)) continue;
            dx = x - cx;
            dy = y - cy;
            if (std::abs(dx) <= 2 && std::abs(dy) <= 2) return true;
        }
    return false;
}

inline constexpr bool FinderRings[5] = {true, true, false, true, false};  // the last: separator

inline Module ModuleAt(int version, int x, int y) {
    static constexpr bool AlignmentRings[3] = {true, false, true};
    const int size = SideOf(version);
    // Finder with its separator in three corners, centred 3 modules in from the edges.
    const bool left = x <= 7, right = x >= size - 8, top = y <= 7, bottom = y >= size - 8;
    if (left && top) return {Ring(x - 3, y - 3, FinderRings), 0};
    if (right && top) return {Ring(x - (size - 4), y - 3, FinderRings), 0};
    if (left && bottom) return {Ring(x - 3, y - (size - 4), FinderRings), 0};
    if (x == 8 && y == size - 8) return {ModuleKind::FIXED_DARK, 0};
    const int formatBit = FormatBitAt(size, x, y);
    if (formatBit >= 0) return {ModuleKind::FORMAT, formatBit};
    // Version blocks of 6 x 3 above the bottom-left and left of the top-right finder.
    if (version >= 7 && x <= 5 && y >= size - 11 && y <= size - 9)
        return {(VersionWord(version) >> (3 * x + y - (size - 11))) & 1 ? ModuleKind::DARK : ModuleKind::LIGHT, 0};
    if (version >= 7 && y <= 5 && x >= size - 11 && x <= size - 9)
        return {(VersionWord(version) >> (3 * y + x - (size - 11))) & 1 ? ModuleKind::DARK : ModuleKind::LIGHT, 0};
    int dx = 0, dy = 0;
    if (NearAlignmentCentre(version, x, y, dx, dy)) return {Ring(dx, dy, AlignmentRings), 0};
    // Timing: dark on even positions of row 6 and column 6.
    if (y == 6) return {x % 2 == 0 ? ModuleKind::DARK : ModuleKind::LIGHT, 0};
    if (x == 6) return {y % 2 == 0 ? ModuleKind::DARK : ModuleKind::LIGHT, 0};
    return {ModuleKind::DATA, 0};
}

// Every function module of `version` on a cleared matrix, the format cells and the fixed dark
// module reserved light; data cells are left as they are.
inline void PlaceFunctionPatterns(ModuleMatrix& matrix, int version) {
    const int size = SideOf(version);
    for (int x = 0; x < size; ++x)
        for (int y = 0; y < size; ++y) {
            const ModuleKind kind = ModuleAt(version, x, y).kind;
            if (kind == ModuleKind::DATA) continue;
            matrix[x][y] = kind == ModuleKind::DARK ? CELL_FUNCTION | CELL_FUNCTION_DARK : CELL_FUNCTION;
        }
}

// A finder alone, without its separator, its top-left module at (x, y).
inline void DrawFinder(ModuleMatrix& matrix, int x, int y) {
    for (int i = 0; i < 7; ++i)
        for (int j = 0; j < 7; ++j)
            matrix[x + j][y + i] = Ring(j - 3, i - 3, FinderRings) == ModuleKind::DARK
                                       ? CELL_FUNCTION | CELL_FUNCTION_DARK
                                       : CELL_FUNCTION;
}

// Both copies of the format word of `level` and `mask`, and the fixed dark module.
inline void DrawFormatBits(ModuleMatrix& matrix, int size, int level, int mask) {
    const std::int32_t word = FormatWord(level, mask);
    for (int i = 0; i < size; ++i)
        for (const auto& [x, y] : {std::pair{8, i}, std::pair{i, 8}}) {
            const int bit = FormatBitAt(size, x, y);
            if (bit < 0) continue;
            matrix[x][y] = (word >> bit) & 1 ? CELL_FUNCTION | CELL_FUNCTION_DARK : CELL_FUNCTION;
        }
    matrix[8][size - 8] = CELL_FUNCTION | CELL_FUNCTION_DARK;
}

}  // namespace zel::reference
