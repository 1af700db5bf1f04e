// The row-wise placement against the cell-by-cell walk, and the word-wise masks against the
// masks' conditions, on any codeword sequence in every version with every mask. Cells outside the
// symbol hold bytes of the fuzzer's choosing, which neither form may touch.
#include <cstring>
#include <vector>

#include "ecc/codeword_sequence.h"
#include "ecc/version_table.h"
#include "fuzz_support.h"
#include "reference/masking.h"
#include "reference/placement.h"
#include "symbol/function_patterns.h"
#include "symbol/masking.h"
#include "symbol/module_matrix.h"
#include "symbol/placement.h"

namespace {

using namespace zel;

CodewordSequence codewords;
ModuleMatrix fast;
ModuleMatrix plain;
ModuleMatrix laid;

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

// The function patterns on a cleared square, with `outside` in every cell past it.
void StartMatrix(ModuleMatrix& matrix, std::int32_t version, std::uint8_t outside) {
    std::memset(matrix, outside, sizeof matrix);
    const int size = SymbolSize(version);
    for (int x = 0; x < size; ++x) std::memset(matrix[x], 0, static_cast<std::size_t>(size));
    PlaceFunctionPatterns(matrix, version);
}

void CompareMatrices(const char* what) { zelfuzz::CompareBytes(what, &fast[0][0], &plain[0][0], sizeof fast); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const std::int32_t version = input.ConsumeIntegralInRange(VERSION_MIN, VERSION_MAX);
    const std::int32_t mask = input.ConsumeIntegralInRange(0, MASK_COUNT - 1);
    const auto outside = input.ConsumeIntegral<std::uint8_t>();
    MakeCodewords(input, version);
    const int side = SymbolSize(version);

    StartMatrix(fast, version, outside);
    PlaceDataModules(fast, codewords, side);
    StartMatrix(plain, version, outside);
    reference::PlaceDataModules(plain, codewords, side);
    CompareMatrices("PlaceDataModules");

    std::memcpy(laid, plain, sizeof laid);
    ApplyMask(fast, side, mask);
    reference::ApplyMask(plain, side, mask);
    CompareMatrices("ApplyMask");

    std::memcpy(fast, laid, sizeof fast);
    std::memcpy(plain, laid, sizeof plain);
    ApplyMaskAndCollapse(fast, side, mask);
    reference::ApplyMaskAndCollapse(plain, side, mask);
    CompareMatrices("ApplyMaskAndCollapse");
    return 0;
}
