// Symbol construction: the whole build with a chosen and with a fixed mask at versions 1, 10 and
// 40, and its parts; libqrencode's complete encode of a version 40 symbol for comparison.

#include <benchmark/benchmark.h>
#include <qrencode.h>

#include <cstring>
#include <random>
#include <string>

#include "interface/encoder_state.h"
#include "penalty_reference.h"
#include "ecc/version_table.h"
#include "symbol/format_info.h"
#include "symbol/function_patterns.h"
#include "symbol/mask_choice.h"
#include "symbol/masking.h"
#include "symbol/penalty.h"
#include "symbol/placement.h"

namespace {

using zel::encoderState;

void PrepareVersion(int version, int mask) {
    std::memset(&encoderState, 0, sizeof encoderState);
    encoderState.version = version;
    encoderState.symbolSize = 4 * version + 17;
    encoderState.level = 0;
    encoderState.mask = mask;
    std::mt19937 random(40);
    encoderState.codewords.count = zel::VersionTable[version].codewordCount;
    for (int i = 0; i < encoderState.codewords.count; ++i)
        encoderState.codewords.bytes[i] = static_cast<std::uint8_t>(random());
}

void PrepareVersion40(int mask) { PrepareVersion(40, mask); }

void BuildVersion40(benchmark::State& state, int mask) {
    PrepareVersion40(mask);
    for (auto _ : state) {
        encoderState.mask = mask;
        zel::BuildMatrix();
        benchmark::DoNotOptimize(encoderState.matrix);
    }
}
BENCHMARK_CAPTURE(BuildVersion40, AutomaticMask, -1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BuildVersion40, FixedMask, 3)->Unit(benchmark::kMicrosecond);

// The smaller symbols; the argument is the version.
void BuildAutomatic(benchmark::State& state) {
    PrepareVersion(static_cast<int>(state.range(0)), -1);
    for (auto _ : state) {
        encoderState.mask = -1;
        zel::BuildMatrix();
        benchmark::DoNotOptimize(encoderState.matrix);
    }
}
BENCHMARK(BuildAutomatic)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

void BuildFixed(benchmark::State& state) {
    PrepareVersion(static_cast<int>(state.range(0)), 3);
    for (auto _ : state) {
        encoderState.mask = 3;
        zel::BuildMatrix();
        benchmark::DoNotOptimize(encoderState.matrix);
    }
}
BENCHMARK(BuildFixed)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

// The eight scores from the laid symbol, as the automatic build computes them.
void ScoreMaskCandidates(benchmark::State& state) {
    PrepareVersion(static_cast<int>(state.range(0)), -1);
    zel::PlaceFunctionPatterns();
    zel::PlaceDataModules();
    for (auto _ : state) {
        std::int32_t scores[zel::MASK_COUNT];
        zel::ScoreMaskCandidates(scores);
        benchmark::DoNotOptimize(scores);
    }
}
BENCHMARK(ScoreMaskCandidates)->Arg(1)->Arg(10)->Arg(40)->Unit(benchmark::kMicrosecond);

// Placement rewrites the same data cells each time, over the same function cells.
void PlaceDataModules(benchmark::State& state) {
    PrepareVersion(static_cast<int>(state.range(0)), -1);
    zel::PlaceFunctionPatterns();
    for (auto _ : state) {
        zel::PlaceDataModules();
        benchmark::DoNotOptimize(encoderState.matrix);
    }
}
BENCHMARK(PlaceDataModules)->Arg(1)->Arg(10)->Arg(40)->Unit(benchmark::kMicrosecond);

// A masked version 40 symbol before the collapse, as the mask choice scores it.
void LayMaskedVersion40() {
    PrepareVersion40(0);
    zel::PlaceFunctionPatterns();
    zel::PlaceDataModules();
    zel::ApplyMask(5);
    zel::DrawFormatBits(5);
}

void ScorePenalty(benchmark::State& state) {
    LayMaskedVersion40();
    for (auto _ : state) benchmark::DoNotOptimize(zel::ScorePenalty());
}
BENCHMARK(ScorePenalty)->Unit(benchmark::kMicrosecond);

void ScorePenaltyRuleByRule(benchmark::State& state) {
    LayMaskedVersion40();
    for (auto _ : state) benchmark::DoNotOptimize(zel::reference::ScorePenalty());
}
BENCHMARK(ScorePenaltyRuleByRule)->Unit(benchmark::kMicrosecond);

void ApplyMask(benchmark::State& state) {
    LayMaskedVersion40();
    int mask = 0;
    for (auto _ : state) {
        zel::ApplyMask(mask);
        mask = (mask + 1) % 8;
        benchmark::DoNotOptimize(encoderState.matrix);
    }
}
BENCHMARK(ApplyMask)->Unit(benchmark::kMicrosecond);

void LayPatternsAndCodewords(benchmark::State& state) {
    PrepareVersion40(0);
    for (auto _ : state) {
        std::memset(encoderState.matrix, 0, sizeof encoderState.matrix);
        zel::PlaceFunctionPatterns();
        zel::PlaceDataModules();
        benchmark::DoNotOptimize(encoderState.matrix);
    }
}
BENCHMARK(LayPatternsAndCodewords)->Unit(benchmark::kMicrosecond);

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
