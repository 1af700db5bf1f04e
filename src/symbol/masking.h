#pragma once

#include <cstdint>

#include "symbol/module_lines.h"
#include "symbol/module_matrix.h"

namespace zel {

// Whether mask m (0 to 7) inverts the module in row i, column j.
constexpr bool MaskCondition(std::int32_t m, int i, int j) {
    // One line per mask, as the standard lists them.
    // clang-format off
    switch (m) {
        case 0: return (i + j) % 2 == 0;
        case 1: return i % 2 == 0;
        case 2: return j % 3 == 0;
        case 3: return (i + j) % 3 == 0;
        case 4: return (i / 2 + j / 3) % 2 == 0;
        case 5: return (i * j) % 2 + (i * j) % 3 == 0;
        case 6: return ((i * j) % 2 + (i * j) % 3) % 2 == 0;
        default: return ((i + j) % 2 + (i * j) % 3) % 2 == 0;
    }
    // clang-format on
}

// Every mask repeats after 12 rows and after 6 columns, so after 12 positions along any line.
inline constexpr int MASK_PERIOD = 12;
inline constexpr int MASK_LANES = ColumnLanesInUse(MATRIX_SIZE);

// The masks in bit form, one period of each along either direction: bit j of
// MaskRows.words[w][12 m + i] is set where mask m inverts the module in row i, column 64 w + j,
// and bit i of MaskColumns.words[w][12 m + j] where it inverts row 64 w + i, column j.
struct MaskPeriodTable {
    std::uint64_t words[MASK_LANES][MASK_COUNT * MASK_PERIOD];
};

constexpr MaskPeriodTable MakeMaskPeriods(bool alongRows) {
    MaskPeriodTable table{};
    for (int m = 0; m < MASK_COUNT; ++m)
        for (int p = 0; p < MASK_PERIOD; ++p)
            for (int b = 0; b < 64 * MASK_LANES; ++b)
                if (alongRows ? MaskCondition(m, p, b) : MaskCondition(m, b, p))
                    table.words[b / 64][MASK_PERIOD * m + p] |= std::uint64_t{1} << (b % 64);
    return table;
}

inline constexpr MaskPeriodTable MaskRows = MakeMaskPeriods(true);
inline constexpr MaskPeriodTable MaskColumns = MakeMaskPeriods(false);

// The finished symbol from its planes: the format word of `level` and `mask` drawn into the
// colour plane, the mask applied outside the function cells, and every cell of the square
// written once, 1 for dark and 0 for light. Cells outside the square are left as they are.
void WriteMaskedSymbol(ModuleMatrix& matrix, SymbolPlanes& planes, int size, std::int32_t level, std::int32_t mask);

// On x86 the writing of symbols of 16 modules or more is also built for AVX2, 32 cells a store,
// and of every size for AVX-512 BW and VL, 64 cells made from a lane's word in a mask register in one
// instruction, the last of a column stored under a mask; each is used where the processor has
// it, and all write the same cells.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define ZEL_WIDE_VECTOR_WRITING 1
#else
#define ZEL_WIDE_VECTOR_WRITING 0
#endif

enum class WritingCode { PORTABLE, WIDE_VECTORS, MASK_REGISTERS };

bool WideVectorWritingAvailable();
bool MaskRegisterWritingAvailable();
// WriteMaskedSymbol with the chosen build; MASK_REGISTERS falls back to WIDE_VECTORS and that to
// PORTABLE where they are not available.
void WriteMaskedSymbolWith(WritingCode code, ModuleMatrix& matrix, SymbolPlanes& planes, int size, std::int32_t level,
                           std::int32_t mask);

}  // namespace zel
