// The mask choice against the plain one: the eight scores of ScoreMaskCandidates, in the default
// build (all eight in one pass where the processor has AVX-512), in the AVX2 one and in the
// portable one, and the mask of ChooseMask, from the builder's column bitmaps of
// real symbols (the function patterns of any version with any codewords placed), against every
// mask tried on the matrix laid by the plain forms and scored rule by rule.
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
SymbolPlanes planes;

void LayRealSymbol(const std::vector<std::uint8_t>& bytes, int version) {
    reference::PlaceFunctionPatterns(matrix, version);
    codewords.count = VersionTable[version].codewordCount;
    for (std::int32_t i = 0; i < codewords.count; ++i)
        codewords.bytes[i] = bytes.empty() ? 0 : bytes[static_cast<std::size_t>(i) % bytes.size()];
    reference::PlaceDataModules(matrix, codewords, reference::SideOf(version));
}

void CompareScores(const char* build, const std::int32_t (&fast)[MASK_COUNT],
                   const std::array<std::int32_t, MASK_COUNT>& plain) {
    for (int k = 0; k < MASK_COUNT; ++k) {
        const std::string what = std::string(build) + "'s score of mask " + std::to_string(k);
        zel::test::CompareNumbers(what.c_str(), fast[k], plain[static_cast<std::size_t>(k)]);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const std::int32_t version = input.ConsumeIntegralInRange(VERSION_MIN, VERSION_MAX);
    const std::int32_t level = input.ConsumeIntegralInRange(0, LEVEL_COUNT - 1);
    const std::vector<std::uint8_t> bytes = input.ConsumeRemainingBytes<std::uint8_t>();
    const int side = reference::SideOf(version);

    std::memset(matrix, 0, sizeof matrix);
    LayRealSymbol(bytes, version);
    const std::array<std::int32_t, MASK_COUNT> plainScores = reference::ScoreMaskCandidates(matrix, side, level);

    // The builder's own planes, over what the last input left in them.
    DrawFunctionPlanes(planes, version);
    PlaceCodewordBits(planes, codewords, side);
    std::int32_t fastScores[MASK_COUNT];
    ScoreMaskCandidates(planes, side, level, fastScores);
    CompareScores("the default build", fastScores, plainScores);
    // ScoreMaskCandidates takes the widest build, the one-pass one on AVX-512 counted by VPOPCNTQ
    // where there is one; the one pass counted by byte tables, the portable and the AVX2 build, a
    // candidate at a time, as well.
    ScoreMaskCandidatesWith(ScoringCode::TERNARY_VECTORS, planes, side, level, fastScores);
    CompareScores("the one-pass build counted by byte tables", fastScores, plainScores);
    ScoreMaskCandidatesWith(ScoringCode::PORTABLE, planes, side, level, fastScores);
    CompareScores("the portable build", fastScores, plainScores);
    ScoreMaskCandidatesWith(ScoringCode::WIDE_VECTORS, planes, side, level, fastScores);
    CompareScores("the AVX2 build", fastScores, plainScores);
    zel::test::CompareNumbers("the chosen mask", ChooseMask(planes, side, level),
                              reference::ChooseMask(matrix, side, level));
    return 0;
}
