// Symbol construction: the whole build with a chosen and with a fixed mask at versions 1, 10 and
// 40, and its parts; libqrencode's complete encode of a version 40 symbol for comparison; and the
// codeword sequence before it, with each error correction code.

#include <benchmark/benchmark.h>
#include <qrencode.h>

#include <cstring>
#include <random>
#include <string>

#include "ecc/codeword_sequence.h"
#include "reference/function_patterns.h"
#include "reference/masking.h"
#include "reference/module_lines.h"
#include "reference/penalty.h"
#include "reference/placement.h"
#include "symbol/format_info.h"
#include "symbol/function_patterns.h"
#include "symbol/mask_choice.h"
#include "symbol/masking.h"
#include "symbol/module_matrix.h"
#include "symbol/penalty.h"
#include "symbol/placement.h"
#include "symbol/symbol_builder.h"
#include "version_table.h"

namespace {

// The buffers the driver hands the symbol stage, static like the library's own.
struct SymbolBuffers {
    std::int32_t version;
    std::int32_t level;
    int size;
    zel::CodewordSequence codewords;
    zel::ModuleMatrix matrix;
    zel::SymbolPlanes planes;
};

SymbolBuffers symbol;

// A cleared matrix and random codewords filling `version` at level L.
void PrepareVersion(int version) {
    std::memset(&symbol, 0, sizeof symbol);
    symbol.version = version;
    symbol.level = 0;
    symbol.size = zel::SymbolSize(version);
    std::mt19937 random(40);
    symbol.codewords.count = zel::VersionTable[version].codewordCount;
    for (int i = 0; i < symbol.codewords.count; ++i) symbol.codewords.bytes[i] = static_cast<std::uint8_t>(random());
}

void Build(benchmark::State& state, int version, int mask) {
    PrepareVersion(version);
    for (auto _ : state) {
        benchmark::DoNotOptimize(zel::BuildMatrix(symbol.matrix, symbol.codewords, symbol.version, symbol.level, mask));
        benchmark::DoNotOptimize(symbol.matrix);
    }
}

void BuildVersion40(benchmark::State& state, int mask) { Build(state, 40, mask); }
BENCHMARK_CAPTURE(BuildVersion40, AutomaticMask, zel::MASK_AUTOMATIC)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BuildVersion40, FixedMask, 3)->Unit(benchmark::kMicrosecond);

// The smaller symbols; the argument is the version.
void BuildAutomatic(benchmark::State& state) { Build(state, static_cast<int>(state.range(0)), zel::MASK_AUTOMATIC); }
BENCHMARK(BuildAutomatic)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

void BuildFixed(benchmark::State& state) { Build(state, static_cast<int>(state.range(0)), 3); }
BENCHMARK(BuildFixed)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

// The function patterns and codewords of `version` in the builder's planes.
void LayPlanes(int version) {
    PrepareVersion(version);
    zel::DrawFunctionPlanes(symbol.planes, symbol.version);
    zel::PlaceCodewordBits(symbol.planes, symbol.codewords, symbol.size);
}

// The eight scores from the laid planes, as the automatic build computes them.
void ScoreMaskCandidates(benchmark::State& state) {
    LayPlanes(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::int32_t scores[zel::MASK_COUNT];
        zel::ScoreMaskCandidates(symbol.planes, symbol.size, symbol.level, scores);
        benchmark::DoNotOptimize(scores);
    }
}
BENCHMARK(ScoreMaskCandidates)->Arg(1)->Arg(4)->Arg(6)->Arg(10)->Arg(40)->Unit(benchmark::kMicrosecond);

// The same in each build the processor offers, by ScoringCode (0 portable, 1 AVX2, 2 AVX-512, 3 with VPOPCNTQ,
// whose eight candidates go in one pass): the paths of machines without the wider units.
void ScoreMaskCandidatesWith(benchmark::State& state) {
    LayPlanes(static_cast<int>(state.range(0)));
    const auto code = static_cast<zel::ScoringCode>(state.range(1));
    for (auto _ : state) {
        std::int32_t scores[zel::MASK_COUNT];
        zel::ScoreMaskCandidatesWith(code, symbol.planes, symbol.size, symbol.level, scores);
        benchmark::DoNotOptimize(scores);
    }
}
BENCHMARK(ScoreMaskCandidatesWith)
    ->ArgsProduct({{1, 6, 40}, {0, 1, 2, 3}})
    ->ArgNames({"version", "code"})
    ->Unit(benchmark::kMicrosecond);

// The lines of both planes that the mask choice starts from, in each build by LineCode (0
// portable, 1 AVX2, 2 AVX-512 with GFNI): the transposes and joins alone.
void JoinSymmetricPlanes(benchmark::State& state) {
    LayPlanes(static_cast<int>(state.range(0)));
    const auto code = static_cast<zel::LineCode>(state.range(1));
    zel::ModuleLines colour, function;
    for (auto _ : state) {
        zel::JoinSymmetricPlanes(colour, function, symbol.planes, symbol.size, code);
        benchmark::DoNotOptimize(colour);
        benchmark::DoNotOptimize(function);
    }
}
BENCHMARK(JoinSymmetricPlanes)
    ->ArgsProduct({{6, 10, 40}, {0, 1, 2}})
    ->ArgNames({"version", "code"})
    ->Unit(benchmark::kMicrosecond);

// Placement sets the same colour bits each time, over the same function plane.
void PlaceCodewordBits(benchmark::State& state) {
    LayPlanes(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        zel::PlaceCodewordBits(symbol.planes, symbol.codewords, symbol.size);
        benchmark::DoNotOptimize(symbol.planes);
    }
}
BENCHMARK(PlaceCodewordBits)->Arg(1)->Arg(10)->Arg(40)->Unit(benchmark::kMicrosecond);

// The finished square from the laid planes, the format word drawn again each time.
void WriteMaskedSymbol(benchmark::State& state) {
    LayPlanes(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        zel::WriteMaskedSymbol(symbol.matrix, symbol.planes, symbol.size, symbol.level, 3);
        benchmark::DoNotOptimize(symbol.matrix);
    }
}
BENCHMARK(WriteMaskedSymbol)->Arg(1)->Arg(4)->Arg(10)->Arg(40)->Unit(benchmark::kMicrosecond);

// The same by each build of the writing, on this one processor: portable, AVX2 and AVX-512.
void WriteMaskedSymbolBy(benchmark::State& state) {
    LayPlanes(static_cast<int>(state.range(1)));
    const auto code = static_cast<zel::WritingCode>(state.range(0));
    for (auto _ : state) {
        zel::WriteMaskedSymbolWith(code, symbol.matrix, symbol.planes, symbol.size, symbol.level, 3);
        benchmark::DoNotOptimize(symbol.matrix);
    }
}
BENCHMARK(WriteMaskedSymbolBy)
    ->ArgsProduct({{0, 1, 2}, {1, 10, 40}})
    ->ArgNames({"code", "v"})
    ->Unit(benchmark::kMicrosecond);

// A masked version 40 symbol before the collapse, laid by the plain forms, and its dark modules
// in lines, as the mask choice scores a candidate.
zel::ModuleLines maskedLines;

void LayMaskedVersion40() {
    PrepareVersion(40);
    zel::reference::PlaceFunctionPatterns(symbol.matrix, symbol.version);
    zel::reference::PlaceDataModules(symbol.matrix, symbol.codewords, symbol.size);
    zel::reference::ApplyMask(symbol.matrix, symbol.size, 5);
    zel::reference::DrawFormatBits(symbol.matrix, symbol.size, symbol.level, 5);
    zel::reference::PackModuleLines(symbol.matrix, symbol.size, zel::CELL_FUNCTION_DARK | zel::CELL_MASKED_DARK,
                                    maskedLines);
}

void ScoreLinesOfVersion40(benchmark::State& state) {
    LayMaskedVersion40();
    for (auto _ : state)
        benchmark::DoNotOptimize(zel::ScoreModuleLinesWith(zel::ScoringCode::WIDE_VECTORS, maskedLines, symbol.size));
}
BENCHMARK(ScoreLinesOfVersion40)->Unit(benchmark::kMicrosecond);

void ScorePenaltyRuleByRule(benchmark::State& state) {
    LayMaskedVersion40();
    for (auto _ : state) benchmark::DoNotOptimize(zel::reference::ScorePenalty(symbol.matrix, symbol.size));
}
BENCHMARK(ScorePenaltyRuleByRule)->Unit(benchmark::kMicrosecond);

void LayPatternsAndCodewords(benchmark::State& state) {
    PrepareVersion(40);
    for (auto _ : state) {
        zel::DrawFunctionPlanes(symbol.planes, symbol.version);
        zel::PlaceCodewordBits(symbol.planes, symbol.codewords, symbol.size);
        benchmark::DoNotOptimize(symbol.planes);
    }
}
BENCHMARK(LayPatternsAndCodewords)->Unit(benchmark::kMicrosecond);

// The interleaved sequence of random data with its error correction; the arguments are the version,
// the level and the code (-1 for the builder's own choice, else an EccCode).
void BuildCodewordSequence(benchmark::State& state) {
    const int version = static_cast<int>(state.range(0));
    const int level = static_cast<int>(state.range(1));
    const int code = static_cast<int>(state.range(2));
    if (code >= 0 && !zel::EccCodeAvailable(static_cast<zel::EccCode>(code))) {
        state.SkipWithError("this processor lacks the code");
        return;
    }
    std::mt19937 random(26);
    std::uint8_t data[zel::CODEWORD_LIMIT];
    for (std::uint8_t& b : data) b = static_cast<std::uint8_t>(random());
    symbol.codewords.count = zel::VersionTable[version].codewordCount;
    std::uint8_t blockScratch[zel::BLOCK_LIMIT];
    for (auto _ : state) {
        if (code < 0) zel::BuildCodewordSequence(data, version, level, symbol.codewords, blockScratch);
        else zel::BuildCodewordSequenceWith(static_cast<zel::EccCode>(code), data, version, level, symbol.codewords);
        benchmark::DoNotOptimize(symbol.codewords);
    }
}
BENCHMARK(BuildCodewordSequence)
    ->ArgsProduct({{1, 4, 6, 40}, {1}, {-1, 0, 1, 2, 3, 4, 5}})
    ->ArgsProduct({{40}, {0, 3}, {-1, 0, 1, 2, 3, 4, 5}})
    ->Unit(benchmark::kMicrosecond);

// 7000 digits at level L need version 40.
void LibqrencodeVersion40(benchmark::State& state) {
    std::string digits;
    for (int i = 0; i < 7000; ++i) digits.push_back(static_cast<char>('0' + (i * 7 + i / 13) % 10));
    for (auto _ : state) {
        QRcode* code = QRcode_encodeString(digits.c_str(), 40, QR_ECLEVEL_L, QR_MODE_8, 1);
        benchmark::DoNotOptimize(code);
        QRcode_free(code);
    }
}
BENCHMARK(LibqrencodeVersion40)->Unit(benchmark::kMicrosecond);

}  // namespace
