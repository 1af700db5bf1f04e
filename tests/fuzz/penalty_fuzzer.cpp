// The bit-line scoring, in its portable build, in its AVX2 build where the processor has one and
// rule by rule, against the rules applied module by module, on any module matrix of any symbol
// size, packed into lines module by module: the fuzzer's bits are the modules' colours, repeated
// over the square, and any cell byte of either colour. Each build also scores with a limit near the plain score: exact
// below it, at least the limit from there.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "reference/module_lines.h"
#include "reference/penalty.h"
#include "symbol/module_lines.h"
#include "symbol/module_matrix.h"
#include "symbol/penalty.h"

namespace {

using namespace zel;

ModuleMatrix matrix;
ModuleLines lines;

constexpr std::uint8_t DARK_FLAGS = CELL_FUNCTION_DARK | CELL_MASKED_DARK;

// Any byte for a light cell and one with either dark flag for a dark one: both forms must look at
// those two flags alone.
void FillMatrix(FuzzedDataProvider& input, int size) {
    const auto light = static_cast<std::uint8_t>(input.ConsumeIntegral<std::uint8_t>() & ~DARK_FLAGS);
    const auto dark = static_cast<std::uint8_t>(light | (input.ConsumeBool() ? CELL_MASKED_DARK : CELL_FUNCTION_DARK));
    const std::vector<std::uint8_t> bits = input.ConsumeRemainingBytes<std::uint8_t>();
    const std::size_t period = 8 * bits.size();
    std::size_t k = 0;
    for (int x = 0; x < size; ++x)
        for (int y = 0; y < size; ++y, k = k + 1 == period ? 0 : k + 1)
            matrix[x][y] = period != 0 && ((bits[k / 8] >> (k % 8)) & 1) != 0 ? dark : light;
}

std::string Describe(const reference::PenaltyParts& parts) {
    return "total " + std::to_string(parts.Total()) + " (column runs " + std::to_string(parts.columnRuns) +
           ", row runs " + std::to_string(parts.rowRuns) + ", blocks " + std::to_string(parts.blocks) +
           ", column finders " + std::to_string(parts.columnFinders) + ", row finders " +
           std::to_string(parts.rowFinders) + ", balance " + std::to_string(parts.balance) + ")";
}

void Compare(const char* build, std::int32_t fast, const reference::PenaltyParts& plain, int size) {
    if (fast != plain.Total())
        zel::test::ReportDifference(build, std::to_string(fast) + " for size " + std::to_string(size), Describe(plain));
}

void CompareWithLimit(ScoringCode code, const char* build, const reference::PenaltyParts& plain, int size,
                      std::int32_t limit) {
    const std::int32_t fast = ScoreModuleLinesWith(code, lines, size, limit);
    if (plain.Total() < limit ? fast == plain.Total() : fast >= limit) return;
    zel::test::ReportDifference(
        build, std::to_string(fast) + " for size " + std::to_string(size) + " with limit " + std::to_string(limit),
        Describe(plain));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const int side = SymbolSize(input.ConsumeIntegralInRange(1, 40));
    // A limit from none to twice the plain score, the plain score itself at 64.
    const int limitShare = input.ConsumeIntegralInRange(0, 128);
    FillMatrix(input, side);
    const reference::PenaltyParts plain = reference::ScorePenaltyParts(matrix, side);

    reference::PackModuleLines(matrix, side, DARK_FLAGS, lines);
    Compare("the portable scoring", ScoreModuleLinesWith(ScoringCode::PORTABLE, lines, side), plain, side);
    if (WideVectorScoringAvailable())
        Compare("the AVX2 scoring", ScoreModuleLinesWith(ScoringCode::WIDE_VECTORS, lines, side), plain, side);
    if (TernaryVectorScoringAvailable())
        Compare("the AVX-512 VL scoring", ScoreModuleLinesWith(ScoringCode::TERNARY_VECTORS, lines, side), plain, side);
    const PenaltyRules rules = ScoreModuleLinesByRule(lines, side);
    if (rules.runs != plain.columnRuns + plain.rowRuns || rules.blocks != plain.blocks ||
        rules.finders != plain.columnFinders + plain.rowFinders || rules.balance != plain.balance)
        zel::test::ReportDifference("the rule-by-rule scoring",
                                    "runs " + std::to_string(rules.runs) + ", blocks " + std::to_string(rules.blocks) +
                                        ", finders " + std::to_string(rules.finders) + ", balance " +
                                        std::to_string(rules.balance) + " for size " + std::to_string(side),
                                    Describe(plain));
    if (limitShare < 128) {
        const std::int32_t limit = plain.Total() * limitShare / 64;
        CompareWithLimit(ScoringCode::PORTABLE, "the portable scoring", plain, side, limit);
        if (WideVectorScoringAvailable())
            CompareWithLimit(ScoringCode::WIDE_VECTORS, "the AVX2 scoring", plain, side, limit);
        if (TernaryVectorScoringAvailable())
            CompareWithLimit(ScoringCode::TERNARY_VECTORS, "the AVX-512 VL scoring", plain, side, limit);
    }
    return 0;
}
