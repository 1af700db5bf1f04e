#pragma once

#include <cstdint>

#include "symbol/module_lines.h"
#include "symbol/module_matrix.h"

namespace zel {

// Row i of the 7 x 7 finder; bit (6 - j) is the module in column j, set for dark.
inline constexpr std::uint8_t FinderPatternRows[7] = {0x7F, 0x41, 0x5D, 0x5D, 0x5D, 0x41, 0x7F};
// Row i of the 5 x 5 alignment pattern; bit (4 - j) is the module in column j.
inline constexpr std::uint8_t AlignmentPatternRows[5] = {0x1F, 0x11, 0x15, 0x11, 0x1F};

// Clears both planes of a symbol of `version` and draws its function patterns into them:
// finders, separators, timing, alignment, version information, the format reservation (light)
// and the fixed dark module. The function set is its own transpose, so the function plane's
// column bitmaps are also its row bitmaps.
void DrawFunctionPlanes(SymbolPlanes& planes, std::int32_t version);
// The same patterns on a cleared matrix, the fixed dark module still light: the cells of the
// function plane, dark where the colour plane is.
void PlaceFunctionPatterns(ModuleMatrix& matrix, std::int32_t version);
// The finder whose top-left module is (x, y).
void DrawFinder(ModuleMatrix& matrix, int x, int y);
// The alignment pattern centred on (x, y), unless that centre is already a function cell.
void DrawAlignment(ModuleMatrix& matrix, int x, int y);

}  // namespace zel
