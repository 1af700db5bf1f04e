#include "processor_features.h"

#include <gtest/gtest.h>

#include "data/segmentation.h"
#include "symbol/masking.h"
#include "symbol/penalty.h"
#include "symbol/placement.h"

namespace zel {
namespace {

#if ZEL_X86_FEATURES
// The compiler runtime's own reader is the reference for both answers: the C library's record,
// which this build reads, and the processor's, which a build on another C library asks for.
TEST(ProcessorFeatures, AgreeWithTheCompilerRuntimesReader) {
    const bool ssse3 = __builtin_cpu_supports("ssse3") != 0, avx2 = __builtin_cpu_supports("avx2") != 0;
    const bool gfni = avx2 && __builtin_cpu_supports("gfni") != 0;
    const bool avx512 =
        __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl");
    const bool lanePopcount = avx512 && __builtin_cpu_supports("avx512vpopcntdq");
    // PDEP is microcoded on AMD's families 15h and 17h (Hygon's 18h is not named by the runtime).
    const bool slowDeposit =
        __builtin_cpu_is("amd") && (__builtin_cpu_is("amdfam15h") || __builtin_cpu_is("amdfam17h"));
    const bool fastDeposit = __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt") && !slowDeposit;
    EXPECT_EQ(ProcessorHasSsse3(), ssse3);
    EXPECT_EQ(ProcessorHasAvx2(), avx2);
    EXPECT_EQ(ProcessorHasGfni(), gfni);
    EXPECT_EQ(ProcessorHasAvx512(), avx512);
    EXPECT_EQ(ProcessorHasLanePopcount(), lanePopcount);
    EXPECT_EQ(ProcessorHasFastBitDeposit(), fastDeposit);
    for (int call = 0; call < 2; ++call) {  // the first asks, the second reads what was kept
        const ProcessorFeatures asked = AskProcessor();
        EXPECT_EQ(asked.ssse3, ssse3);
        EXPECT_EQ(asked.avx2, avx2);
        EXPECT_EQ(asked.gfni, gfni);
        EXPECT_EQ(asked.avx512, avx512);
        EXPECT_EQ(asked.lanePopcount, lanePopcount);
        EXPECT_EQ(asked.fastBitDeposit, fastDeposit);
    }
}

// The AVX2 scoring is offered exactly where the processor has it (the error correction's codes
// have their own test beside it).
TEST(ProcessorFeatures, DecideTheScoringOffered) {
    EXPECT_EQ(WideVectorScoringAvailable(), ProcessorHasAvx2());
    EXPECT_EQ(TernaryVectorScoringAvailable(), ProcessorHasAvx2() && ProcessorHasAvx512());
    EXPECT_EQ(LanePopcountScoringAvailable(), TernaryVectorScoringAvailable() && ProcessorHasLanePopcount());
}

// So is the writing of the finished square.
TEST(ProcessorFeatures, DecideTheWritingOffered) {
    EXPECT_EQ(WideVectorWritingAvailable(), ProcessorHasAvx2());
    EXPECT_EQ(MaskRegisterWritingAvailable(), ProcessorHasAvx2() && ProcessorHasAvx512());
}

// The segmentation's vectors: 16 bytes on every x86-64, 32 where the processor has AVX2.
TEST(ProcessorFeatures, DecideTheClassifyingOffered) {
    EXPECT_TRUE(ClassifyingCodeAvailable(ClassifyingCode::WORDS));
    EXPECT_EQ(ClassifyingCodeAvailable(ClassifyingCode::VECTORS_16), ZEL_VECTOR_CLASSIFYING != 0);
    EXPECT_EQ(ClassifyingCodeAvailable(ClassifyingCode::VECTORS_32), ZEL_VECTOR_CLASSIFYING && ProcessorHasAvx2());
}

// The placement by deposits is offered exactly where PDEP is fast, and on x86-64 alone.
TEST(ProcessorFeatures, DecideThePlacementOffered) {
    EXPECT_EQ(BitDepositPlacementAvailable(), ZEL_BIT_DEPOSIT_PLACEMENT && ProcessorHasFastBitDeposit());
}
#else
TEST(ProcessorFeatures, NoneOffStandardX86) {
    EXPECT_FALSE(ProcessorHasSsse3());
    EXPECT_FALSE(ProcessorHasAvx2());
    EXPECT_FALSE(ProcessorHasGfni());
    EXPECT_FALSE(ProcessorHasAvx512());
    EXPECT_FALSE(ProcessorHasLanePopcount());
    EXPECT_FALSE(ProcessorHasFastBitDeposit());
    EXPECT_FALSE(ClassifyingCodeAvailable(ClassifyingCode::VECTORS_32));
}
#endif

}  // namespace
}  // namespace zel
