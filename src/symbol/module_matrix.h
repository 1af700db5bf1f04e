#pragma once

#include <cstdint>

namespace zel {

// Side of the largest symbol (version 40); every symbol uses the top-left corner.
inline constexpr int MATRIX_SIZE = 177;

// Modules per side of a symbol of `version`.
constexpr int SymbolSize(int version) { return 4 * version + 17; }
// The version of a symbol of `size` modules per side.
constexpr int VersionOfSize(int size) { return (size - 17) / 4; }

// One byte per module, indexed [x][y]: x the column, y the row.
using ModuleMatrix = std::uint8_t[MATRIX_SIZE][MATRIX_SIZE];

inline constexpr std::uint8_t CELL_FUNCTION = 0x20;
inline constexpr std::uint8_t CELL_FUNCTION_DARK = 0x10;
inline constexpr std::uint8_t CELL_DATA_DARK = 0x02;
inline constexpr std::uint8_t CELL_MASKED_DARK = 0x01;

// Whole-byte values of a light and a dark function module.
inline constexpr std::uint8_t FUNCTION_LIGHT = CELL_FUNCTION;
inline constexpr std::uint8_t FUNCTION_DARK = CELL_FUNCTION | CELL_FUNCTION_DARK;

inline constexpr bool IsDark(std::uint8_t cell) { return (cell & (CELL_FUNCTION_DARK | CELL_MASKED_DARK)) != 0; }

// The masks are numbered 0 to 7; MASK_AUTOMATIC asks the symbol builder to choose one.
inline constexpr std::int32_t MASK_COUNT = 8;
inline constexpr std::int32_t MASK_AUTOMATIC = -1;

}  // namespace zel
