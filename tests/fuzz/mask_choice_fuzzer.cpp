// The mask choice against the plain one: the eight scores of ScoreMaskCandidates and the mask of
// ChooseMask, on real symbols (the function patterns of any version with any codewords placed),
// both from the builder's column bitmaps and from the matrix, and on random matrices (any mix of
// function and data cells, with spare bits set, the format cells reserved as function cells as
// the choice requires); the planes' scores in both builds, portable and AVX2. The two-plane
// packing the choice starts from is checked on its own, against single-plane packing and a plain
// reading of the matrix bit by bit.
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "ecc/codeword_sequence.h"
#include "fuzz_support.h"
#include "reference/function_patterns.h"
#include "reference/mask_choice.h"
#include "reference/placement.h"
#include "symbol/function_patterns.h"
#include "symbol/mask_choice.h"
#include "symbol/module_lines.h"
#include "symbol/module_matrix.h"
#include "symbol/placement.h"
#include "version_table.h"

namespace {

using namespace zel;

ModuleMatrix matrix;
CodewordSequence codewords;
ModuleLines colour, function, single, plain;
SymbolPlanes planes;

constexpr std::uint8_t COLOUR_FLAGS = CELL_FUNCTION_DARK | CELL_DATA_DARK;
// Bits that no stage reads: any cell may carry them.
constexpr std::uint8_t SPARE_BITS = 0x04 | 0x08 | 0x40 | 0x80;

void LayRealSymbol(const std::vector<std::uint8_t>& bytes, int version) {
    reference::PlaceFunctionPatterns(matrix, version);
    codewords.count = VersionTable[version].codewordCount;
    for (std::int32_t i = 0; i < codewords.count; ++i)
        codewords.bytes[i] = bytes.empty() ? 0 : bytes[static_cast<std::size_t>(i) % bytes.size()];
    reference::PlaceDataModules(matrix, codewords, reference::SideOf(version));
}

// Three bits of the fuzzer's per cell, repeated over the square, choose a light or dark data or
// function cell; a data cell may also keep the masked bit an earlier mask left.
void LayRandomMatrix(const std::vector<std::uint8_t>& bytes, int size, std::uint8_t spare) {
    static constexpr std::uint8_t Cells[8] = {
        0x00,           CELL_DATA_DARK, CELL_MASKED_DARK, CELL_DATA_DARK | CELL_MASKED_DARK,
        FUNCTION_LIGHT, FUNCTION_DARK,  FUNCTION_LIGHT,   FUNCTION_DARK};
    const auto bit = [&bytes](std::size_t k) { return (bytes[k / 8 % bytes.size()] >> (k % 8)) & 1u; };
    std::size_t k = 0;
    for (int x = 0; x < size; ++x)
        for (int y = 0; y < size; ++y, k += 3) {
            const unsigned pick = bytes.empty() ? 0 : bit(k) | bit(k + 1) << 1 | bit(k + 2) << 2;
            matrix[x][y] = static_cast<std::uint8_t>(Cells[pick] | (spare & SPARE_BITS));
        }
    for (int x = 0; x < size; ++x)
        for (int y = 0; y < size; ++y)
            if (reference::FormatBitAt(size, x, y) >= 0 || (x == 8 && y == size - 8)) matrix[x][y] = FUNCTION_LIGHT;
}

// The lines as module_lines.h lays them out: bit b of lane w at position p is module p of line
// 64 w + b, a column for the first `size` lines and a row for the next; the margins and the lines
// past the last are 0.
void PlainLines(ModuleLines& lines, int size, std::uint8_t flags) {
    std::memset(&lines, 0, sizeof lines);
    for (int line = 0; line < 2 * size; ++line)
        for (int p = 0; p < size; ++p) {
            const std::uint8_t cell = line < size ? matrix[line][p] : matrix[p][line - size];
            if ((cell & flags) != 0) lines.words[line / 64][LINE_MARGIN + p] |= std::uint64_t{1} << (line % 64);
        }
}

// The lanes in use from the first margin to the last; what lies past them is left from earlier.
void CompareLines(const char* what, const ModuleLines& fast, const ModuleLines& expected, int size) {
    const auto slots = static_cast<std::size_t>(LINE_MARGIN + size + LINE_MARGIN);
    for (int w = 0; w < LineLanesInUse(size); ++w)
        zel::test::CompareBytes(what, reinterpret_cast<const std::uint8_t*>(fast.words[w]),
                                reinterpret_cast<const std::uint8_t*>(expected.words[w]),
                                slots * sizeof(std::uint64_t));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const std::int32_t version = input.ConsumeIntegralInRange(VERSION_MIN, VERSION_MAX);
    const std::int32_t level = input.ConsumeIntegralInRange(0, LEVEL_COUNT - 1);
    const bool real = input.ConsumeBool();
    const auto spare = input.ConsumeIntegral<std::uint8_t>();
    const std::vector<std::uint8_t> bytes = input.ConsumeRemainingBytes<std::uint8_t>();
    const int side = reference::SideOf(version);

    // Cells outside the symbol hold what the fuzzer gives, which nothing may read.
    std::memset(matrix, spare, sizeof matrix);
    for (int x = 0; x < side; ++x) std::memset(matrix[x], 0, static_cast<std::size_t>(side));
    if (real) {
        LayRealSymbol(bytes, version);
    } else {
        LayRandomMatrix(bytes, side, spare);
    }

    PackModuleLines(matrix, side, COLOUR_FLAGS, colour, CELL_FUNCTION, function);
    PlainLines(plain, side, COLOUR_FLAGS);
    CompareLines("the colour plane of the two-plane packing", colour, plain, side);
    PackModuleLines(matrix, side, COLOUR_FLAGS, single);
    CompareLines("the one-plane packing", single, plain, side);
    PlainLines(plain, side, CELL_FUNCTION);
    CompareLines("the function plane of the two-plane packing", function, plain, side);

    const std::array<std::int32_t, MASK_COUNT> plainScores = reference::ScoreMaskCandidates(matrix, side, level);
    std::int32_t fastScores[MASK_COUNT];
    ScoreMaskCandidates(matrix, side, level, fastScores);
    for (int k = 0; k < MASK_COUNT; ++k) {
        const std::string what =
            "the score of mask " + std::to_string(k) + (real ? " on a symbol" : " on a random matrix");
        zel::test::CompareNumbers(what.c_str(), fastScores[k], plainScores[static_cast<std::size_t>(k)]);
    }
    const std::int32_t plainChoice = reference::ChooseMask(matrix, side, level);
    zel::test::CompareNumbers("the chosen mask", ChooseMask(matrix, side, level), plainChoice);
    if (!real) return 0;

    // The builder's own planes, over what the last input left in them.
    DrawFunctionPlanes(planes, version);
    PlaceCodewordBits(planes, codewords, side);
    ScoreMaskCandidates(planes, side, level, fastScores);
    for (int k = 0; k < MASK_COUNT; ++k) {
        const std::string what = "the score of mask " + std::to_string(k) + " from the planes";
        zel::test::CompareNumbers(what.c_str(), fastScores[k], plainScores[static_cast<std::size_t>(k)]);
    }
    // ScoreMaskCandidates takes the widest build; the portable and the AVX2 one as well.
    for (const ScoringCode code : {ScoringCode::PORTABLE, ScoringCode::WIDE_VECTORS}) {
        ScoreMaskCandidatesWith(code, planes, side, level, fastScores);
        for (int k = 0; k < MASK_COUNT; ++k) {
            const std::string what = std::string(code == ScoringCode::PORTABLE ? "the portable" : "the AVX2") +
                                     " build's score of mask " + std::to_string(k) + " from the planes";
            zel::test::CompareNumbers(what.c_str(), fastScores[k], plainScores[static_cast<std::size_t>(k)]);
        }
    }
    zel::test::CompareNumbers("the mask chosen from the planes", ChooseMask(planes, side, level), plainChoice);
    return 0;
}
