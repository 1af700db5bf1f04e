#pragma once

// Shared set-up for the symbol tests: one symbol's own buffers as the encode driver hands them to
// BuildMatrix, and a small independent encoder for numeric texts.

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ecc/codeword_sequence.h"
#include "reference/function_patterns.h"
#include "reference/gf256.h"
#include "reference/module_lines.h"
#include "reference/placement.h"
#include "symbol/function_patterns.h"
#include "symbol/module_lines.h"
#include "symbol/module_matrix.h"
#include "symbol/penalty.h"
#include "version_table.h"

namespace zel::test {

// What one symbol is built from and into, local to its test.
struct TestSymbol {
    std::int32_t version;
    std::int32_t level;
    CodewordSequence codewords;
    ModuleMatrix matrix;
};

inline int SizeOf(const TestSymbol& symbol) { return SymbolSize(symbol.version); }

inline void SetCodewords(CodewordSequence& codewords, const std::vector<std::uint8_t>& bytes) {
    codewords.count = static_cast<std::int32_t>(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) codewords.bytes[i] = bytes[i];
}

// A cleared matrix, a version, a level and the codewords, as the driver sets them up.
inline void StartSymbol(TestSymbol& symbol, int version, int level = 1,
                        const std::vector<std::uint8_t>& codewords = {}) {
    std::memset(&symbol, 0, sizeof symbol);
    symbol.version = version;
    symbol.level = level;
    SetCodewords(symbol.codewords, codewords);
}

// Function patterns and codewords on a cleared matrix by the plain forms, before any mask: what
// BuildMatrix masks, the format cells and the fixed dark module reserved light.
inline void LayUnmasked(TestSymbol& symbol) {
    std::memset(symbol.matrix, 0, sizeof symbol.matrix);
    reference::PlaceFunctionPatterns(symbol.matrix, symbol.version);
    reference::PlaceDataModules(symbol.matrix, symbol.codewords, SizeOf(symbol));
}

inline bool PlaneBit(const BitSquare& square, int x, int y) { return ((square.words[y / 64][x] >> (y % 64)) & 1) != 0; }

// The library's planes of a symbol of `size` modules as cells, laid as the plain forms lay them:
// a function module FUNCTION_DARK or FUNCTION_LIGHT by its colour, any other module of the square
// CELL_DATA_DARK or 0, and 0 outside the square. The fixed dark module is dark, as the planes have it.
inline void ReadPlanes(const SymbolPlanes& planes, int size, ModuleMatrix& matrix) {
    std::memset(matrix, 0, sizeof matrix);
    for (int x = 0; x < size; ++x)
        for (int y = 0; y < size; ++y) {
            const bool dark = PlaneBit(planes.colour, x, y);
            if (PlaneBit(planes.function, x, y)) matrix[x][y] = dark ? FUNCTION_DARK : FUNCTION_LIGHT;
            else matrix[x][y] = dark ? CELL_DATA_DARK : 0;
        }
}

// The function patterns of `version` as the symbol builder draws them, read into cells.
inline void DrawFunctionCells(ModuleMatrix& matrix, int version) {
    SymbolPlanes planes;
    DrawFunctionPlanes(planes, version);
    ReadPlanes(planes, SymbolSize(version), matrix);
}

// The library's penalty score of the dark modules of the matrix (function-dark or masked-dark):
// the lines packed by the plain form, scored as the mask choice scores them.
inline std::int32_t LibraryScore(const ModuleMatrix& matrix, int size) {
    ModuleLines lines;
    reference::PackModuleLines(matrix, size, CELL_FUNCTION_DARK | CELL_MASKED_DARK, lines);
    return ScoreModuleLinesWith(ScoringCode::WIDE_VECTORS, lines, size);
}

// The free cells of a version that the placement never reaches.
inline int RemainderBits(int version) {
    if (version >= 2 && version <= 6) return 7;
    if ((version >= 14 && version <= 20) || (version >= 28 && version <= 34)) return 3;
    if (version >= 21 && version <= 27) return 4;
    return 0;
}

template <class Predicate>
int CountCells(const ModuleMatrix& matrix, Predicate predicate, int size = MATRIX_SIZE) {
    int count = 0;
    for (int x = 0; x < size; ++x)
        for (int y = 0; y < size; ++y) count += predicate(x, y, matrix[x][y]) ? 1 : 0;
    return count;
}

// Cell [x][y] at x * MATRIX_SIZE + y, so that two matrices compare as vectors.
inline std::vector<std::uint8_t> CopyMatrix(const ModuleMatrix& matrix) {
    std::vector<std::uint8_t> cells(MATRIX_SIZE * MATRIX_SIZE);
    for (int x = 0; x < MATRIX_SIZE; ++x)
        for (int y = 0; y < MATRIX_SIZE; ++y) cells[static_cast<size_t>(x * MATRIX_SIZE + y)] = matrix[x][y];
    return cells;
}

// Format words as the standard lists them, for its level and mask.
struct StandardFormatWord {
    int level, mask;
    std::int32_t word;
};
inline constexpr StandardFormatWord StandardFormatWords[] = {{1, 0, 0x5412}, {0, 0, 0x77C4}, {2, 0, 0x355F},
                                                             {3, 0, 0x1689}, {1, 3, 0x5B4B}, {3, 7, 0x083B}};

struct Cell {
    int x, y;
};

// The format copy around the top-left finder, bit 0 first, written out apart from the library's
// table; it steps over the timing lines.
inline constexpr Cell FirstFormatCells[15] = {{8, 0}, {8, 1}, {8, 2}, {8, 3}, {8, 4}, {8, 5}, {8, 7}, {8, 8},
                                              {7, 8}, {5, 8}, {4, 8}, {3, 8}, {2, 8}, {1, 8}, {0, 8}};

// The other copy: leftwards along row 8 from the right edge, then down column 8 to the bottom.
inline Cell SecondFormatCell(int bit, int size) { return bit < 8 ? Cell{size - 1 - bit, 8} : Cell{8, size - 15 + bit}; }

inline int FirstLowest(const std::array<std::int32_t, MASK_COUNT>& scores) {
    int best = 0;
    for (int k = 1; k < MASK_COUNT; ++k)
        if (scores[static_cast<size_t>(k)] < scores[static_cast<size_t>(best)]) best = k;
    return best;
}

inline std::vector<std::uint8_t> EccCodewords(const std::vector<std::uint8_t>& data, int eccCount) {
    std::vector<std::uint8_t> generator = {1};  // highest power first
    std::uint8_t root = 1;
    for (int i = 0; i < eccCount; ++i) {
        std::vector<std::uint8_t> next(generator.size() + 1, 0);
        for (size_t j = 0; j < generator.size(); ++j) {
            next[j] ^= generator[j];
            next[j + 1] ^= reference::Multiply(generator[j], root);
        }
        generator = next;
        root = reference::Multiply(root, 2);
    }
    std::vector<std::uint8_t> remainder(static_cast<size_t>(eccCount), 0);
    for (std::uint8_t d : data) {
        const std::uint8_t factor = d ^ remainder[0];
        remainder.erase(remainder.begin());
        remainder.push_back(0);
        for (int j = 0; j < eccCount; ++j)
            remainder[static_cast<size_t>(j)] ^= reference::Multiply(generator[j + 1], factor);
    }
    return remainder;
}

// One numeric segment with terminator and pad codewords, split into blocks and interleaved.
inline std::vector<std::uint8_t> NumericCodewords(const std::string& digits, int version, int level) {
    const VersionRecord& record = VersionTable[version];
    const int capacity = record.dataCodewordCount[level];
    std::vector<bool> bits;
    auto append = [&](unsigned value, int count) {
        for (int i = count - 1; i >= 0; --i) bits.push_back(((value >> i) & 1) != 0);
    };
    append(1, 4);
    append(static_cast<unsigned>(digits.size()), version <= 9 ? 10 : version <= 26 ? 12 : 14);
    for (size_t i = 0; i < digits.size(); i += 3) {
        const std::string group = digits.substr(i, 3);
        append(static_cast<unsigned>(std::stoi(group)), group.size() == 3 ? 10 : group.size() == 2 ? 7 : 4);
    }
    for (int i = 0; i < 4 && static_cast<int>(bits.size()) < 8 * capacity; ++i) bits.push_back(false);
    while (bits.size() % 8 != 0) bits.push_back(false);
    std::vector<std::uint8_t> data;
    for (size_t i = 0; i < bits.size(); i += 8) {
        unsigned byte = 0;
        for (size_t j = 0; j < 8; ++j) byte = (byte << 1) | (bits[i + j] ? 1u : 0u);
        data.push_back(static_cast<std::uint8_t>(byte));
    }
    for (int pad = 0; static_cast<int>(data.size()) < capacity; ++pad) data.push_back(pad % 2 == 0 ? 236 : 17);

    std::vector<std::vector<std::uint8_t>> dataBlocks, eccBlocks;
    size_t offset = 0;
    for (const BlockGroup& group : {record.firstGroup[level], record.secondGroup[level]}) {
        for (int b = 0; b < group.blockCount; ++b) {
            dataBlocks.emplace_back(data.begin() + static_cast<long>(offset),
                                    data.begin() + static_cast<long>(offset) + group.dataCodewordsPerBlock);
            offset += static_cast<size_t>(group.dataCodewordsPerBlock);
            eccBlocks.push_back(EccCodewords(dataBlocks.back(), group.codewordsPerBlock - group.dataCodewordsPerBlock));
        }
    }
    std::vector<std::uint8_t> sequence;
    for (const auto* blocks : {&dataBlocks, &eccBlocks})
        for (size_t i = 0; i < 160; ++i)
            for (const auto& block : *blocks)
                if (i < block.size()) sequence.push_back(block[i]);
    return sequence;
}

}  // namespace zel::test
