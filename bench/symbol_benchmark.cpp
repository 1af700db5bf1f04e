// Symbol construction of a version 40 symbol: the whole build with a chosen and with a fixed
// mask, and its parts; libqrencode's complete encode of a version 40 symbol for comparison.

#include <benchmark/benchmark.h>
#include <qrencode.h>

#include <cstring>
#include <random>
#include <string>

#include "interface/encoder_state.h"
#include "penalty_reference.h"
#include "symbol/format_info.h"
#include "symbol/function_patterns.h"
#include "symbol/masking.h"
#include "symbol/penalty.h"
#include "symbol/placement.h"

namespace {

using zel::encoderState;

void PrepareVersion40(int mask) {
    std::memset(&encoderState, 0, sizeof encoderState);
    encoderState.version = 40;
    encoderState.symbolSize = 177;
    encoderState.level = 0;
    encoderState.mask = mask;
    std::mt19937 random(40);
    encoderState.codewords.count = 3706;
    for (int i = 0; i < 3706; ++i) encoderState.codewords.bytes[i] = static_cast<std::uint8_t>(random());
}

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
