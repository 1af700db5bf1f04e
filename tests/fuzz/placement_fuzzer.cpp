// The symbol built in column bitmaps against the plain forms, on any codeword sequence in every
// version with every mask and level: the function planes against the module-by-module patterns,
// the placement into the colour plane against the cell-by-cell walk, the finished square
// (format word, mask, one byte per cell) against the plain steps on the matrix, each in both of
// its builds (runs and deposits, portable and AVX2). Cells outside the symbol hold bytes of the
// fuzzer's choosing, which neither form may touch.
#include <cstring>
#include <vector>

#include "ecc/codeword_sequence.h"
#include "fuzz_support.h"
#include "reference/function_patterns.h"
#include "reference/masking.h"
#include "reference/placement.h"
#include "symbol/function_patterns.h"
#include "symbol/masking.h"
#include "symbol/module_lines.h"
#include "symbol/module_matrix.h"
#include "symbol/placement.h"
#include "version_table.h"

namespace {

using namespace zel;

CodewordSequence codewords;
ModuleMatrix fast;
ModuleMatrix plain;
SymbolPlanes planes;
SymbolPlanes otherPlanes;

// Mostly the version's own count of codewords; otherwise any count, shorter or longer than the
// symbol holds. The bytes repeat the fuzzer's.
void MakeCodewords(FuzzedDataProvider& input, std::int32_t version) {
    const bool own = input.ConsumeBool();
    const std::int32_t any = input.ConsumeIntegralInRange<std::int32_t>(0, CODEWORD_LIMIT);
    codewords.count = own ? VersionTable[version].codewordCount : any;
    const std::vector<std::uint8_t> bytes = input.ConsumeRemainingBytes<std::uint8_t>();
    for (std::size_t i = 0; i < static_cast<std::size_t>(codewords.count); ++i)
        codewords.bytes[i] = bytes.empty() ? 0 : bytes[i % bytes.size()];
}

void CompareMatrices(const char* what) { zel::test::CompareBytes(what, &fast[0][0], &plain[0][0], sizeof fast); }

bool PlaneBit(const BitSquare& square, int x, int y) { return ((square.words[y / 64][x] >> (y % 64)) & 1) != 0; }

// Each cell of the square read from the planes into `fast`, on the flags the plain matrix uses:
// function cells with their colour, data cells with their bit; the fixed dark module is dark
// in the colour plane, where the plain patterns keep it light for the format.
void ExpandPlanes(int side) {
    for (int x = 0; x < side; ++x)
        for (int y = 0; y < side; ++y) {
            const bool dark = PlaneBit(planes.colour, x, y) && !(x == 8 && y == side - 8);
            if (PlaneBit(planes.function, x, y)) {
                fast[x][y] = dark ? FUNCTION_DARK : FUNCTION_LIGHT;
            } else {
                fast[x][y] = dark ? CELL_DATA_DARK : 0;
            }
        }
}

// Every bit of the planes' lanes in use past the square, as far as their lines reach, is 0.
void CheckPlaneMargins(int side) {
    for (const BitSquare* square : {&planes.function, &planes.colour})
        for (int w = 0; w < ColumnLanesInUse(side); ++w)
            for (int x = 0; x < 64 * ColumnLanesInUse(side); ++x) {
                const std::uint64_t inside = x < side ? LaneBitsBelow(w, side) : 0;
                zel::test::CompareNumbers("a plane bit past the square", square->words[w][x] & ~inside, 0);
            }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const std::int32_t version = input.ConsumeIntegralInRange(VERSION_MIN, VERSION_MAX);
    const std::int32_t mask = input.ConsumeIntegralInRange(0, MASK_COUNT - 1);
    const auto outside = input.ConsumeIntegral<std::uint8_t>();
    const std::int32_t level = input.ConsumeIntegralInRange(0, LEVEL_COUNT - 1);
    MakeCodewords(input, version);
    const int side = SymbolSize(version);

    // The planes, filled with what the last input left before each stage clears them.
    std::memset(&planes, 0xFF, sizeof planes);
    DrawFunctionPlanes(planes, version);
    CheckPlaneMargins(side);
    std::memcpy(&otherPlanes, &planes, sizeof otherPlanes);
    PlaceCodewordBits(planes, codewords, side);
    CheckPlaneMargins(side);
    PlaceCodewordBitsWith(PlacementCode::RUNS, otherPlanes, codewords, side);
    zel::test::CompareBytes("the placement by runs and by deposits", reinterpret_cast<const std::uint8_t*>(&planes),
                            reinterpret_cast<const std::uint8_t*>(&otherPlanes), sizeof planes);
    std::memset(plain, outside, sizeof plain);
    for (int x = 0; x < side; ++x) std::memset(plain[x], 0, static_cast<std::size_t>(side));
    reference::PlaceFunctionPatterns(plain, version);
    reference::PlaceDataModules(plain, codewords, side);
    std::memcpy(fast, plain, sizeof fast);
    ExpandPlanes(side);
    CompareMatrices("the function and colour planes");

    std::memcpy(&otherPlanes, &planes, sizeof otherPlanes);
    std::memset(fast, outside, sizeof fast);
    WriteMaskedSymbol(fast, planes, side, level, mask);
    reference::DrawFormatBits(plain, side, level, mask);
    reference::ApplyMaskAndCollapse(plain, side, mask);
    CompareMatrices("WriteMaskedSymbol");
    std::memset(fast, outside, sizeof fast);
    WriteMaskedSymbolWith(WritingCode::PORTABLE, fast, otherPlanes, side, level, mask);
    CompareMatrices("WriteMaskedSymbol, the portable build");
    // WriteMaskedSymbol takes the mask registers where the processor has them; the AVX2 build too.
    std::memset(fast, outside, sizeof fast);
    WriteMaskedSymbolWith(WritingCode::WIDE_VECTORS, fast, otherPlanes, side, level, mask);
    CompareMatrices("WriteMaskedSymbol, the AVX2 build");
    return 0;
}
