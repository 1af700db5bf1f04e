// glibc's loader reads the processor once, before any code of ours runs, and
// processor_features_libc.c reads its record. Elsewhere (MinGW, other C libraries) the processor
// is asked on the first call and the answer kept. tests/processor_features_test.cpp compares both
// with the compiler runtime's __builtin_cpu_supports.
#include "processor_features.h"

#if ZEL_X86_FEATURES
#include <cpuid.h>

#if __has_include(<sys/platform/x86.h>)
#define ZEL_LIBC_FEATURES 1
// processor_features_libc.c
extern "C" int zel_LibcReportsSsse3(void);
extern "C" int zel_LibcReportsAvx2(void);
extern "C" int zel_LibcReportsGfni(void);
extern "C" int zel_LibcReportsAvx512(void);
extern "C" int zel_LibcReportsAvx512Vpopcntdq(void);
extern "C" int zel_LibcReportsBmi2AndPopcnt(void);
extern "C" unsigned zel_LibcSignature(void);
#else
#define ZEL_LIBC_FEATURES 0
#endif
#endif

namespace zel {

#if ZEL_X86_FEATURES

namespace {

// The register state the system saves (XCR0); bits 1 and 2 are the SSE and AVX registers, 5 to 7
// the AVX-512 mask registers and the upper halves and upper 16 of the 32 vector registers.
unsigned SavedRegisterState() {
    unsigned low = 0, high = 0;
    __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    return low;
}

enum : unsigned {
    FEATURES_READ = 1,
    HAS_SSSE3 = 2,
    HAS_AVX2 = 4,
    HAS_FAST_BIT_DEPOSIT = 8,
    HAS_GFNI = 16,
    HAS_AVX512 = 32,
    HAS_LANE_POPCOUNT = 64
};

// Whether PDEP is microcoded, by the family in the signature of CPUID leaf 1 (its EAX): AMD's 15h
// to 18h; Intel's families are 6, 0Fh and from 12h, and none of its BMI2 processors is slow.
bool BitDepositIsSlow(unsigned signature) {
    const unsigned base = (signature >> 8) & 0xF;
    const unsigned family = base == 0xF ? base + ((signature >> 20) & 0xFF) : base;
    return family >= 0x15 && family <= 0x18;
}

unsigned ReadProcessor() {
    unsigned features = FEATURES_READ;
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d)) return features;
    if (c & bit_SSSE3) features |= HAS_SSSE3;
    const bool popcnt = (c & bit_POPCNT) != 0;
    const bool slowDeposit = BitDepositIsSlow(a);
    const unsigned saved = (c & bit_OSXSAVE) && (c & bit_AVX) ? SavedRegisterState() : 0;
    const bool avxSaved = (saved & 0x06) == 0x06, avx512Saved = (saved & 0xE6) == 0xE6;
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return features;
    if (avx512Saved && (b & bit_AVX512F) && (b & bit_AVX512BW) && (b & bit_AVX512VL)) {
        features |= HAS_AVX512;
        if (c & bit_AVX512VPOPCNTDQ) features |= HAS_LANE_POPCOUNT;
    }
    if (avxSaved && (b & bit_AVX2)) features |= HAS_AVX2;
    if (avxSaved && (b & bit_AVX2) && (c & bit_GFNI)) features |= HAS_GFNI;
    if (popcnt && !slowDeposit && (b & bit_BMI2)) features |= HAS_FAST_BIT_DEPOSIT;
    return features;
}

// Threads that race on the first call all store the same value. The compiler's own atomic
// operations, not std::atomic, whose noexcept members make Clang ask for the C++ runtime's
// exception personality.
unsigned askedFeatures = 0;

}  // namespace

ProcessorFeatures AskProcessor() {
    unsigned features = __atomic_load_n(&askedFeatures, __ATOMIC_RELAXED);
    if (features == 0) {
        features = ReadProcessor();
        __atomic_store_n(&askedFeatures, features, __ATOMIC_RELAXED);
    }
    return {(features & HAS_SSSE3) != 0,  (features & HAS_AVX2) != 0,          (features & HAS_GFNI) != 0,
            (features & HAS_AVX512) != 0, (features & HAS_LANE_POPCOUNT) != 0, (features & HAS_FAST_BIT_DEPOSIT) != 0};
}

#if ZEL_LIBC_FEATURES
// Copied from the loader's record as the library loads, so that a check is one load, not a call
// into the C library.
const bool hasSsse3 = zel_LibcReportsSsse3() != 0, hasAvx2 = zel_LibcReportsAvx2() != 0;
const bool hasGfni = hasAvx2 && zel_LibcReportsGfni() != 0;
const bool hasAvx512 = zel_LibcReportsAvx512() != 0;
const bool hasLanePopcount = hasAvx512 && zel_LibcReportsAvx512Vpopcntdq() != 0;
const bool hasFastBitDeposit = zel_LibcReportsBmi2AndPopcnt() != 0 && !BitDepositIsSlow(zel_LibcSignature());
bool ProcessorHasSsse3() { return hasSsse3; }
bool ProcessorHasAvx2() { return hasAvx2; }
bool ProcessorHasGfni() { return hasGfni; }
bool ProcessorHasAvx512() { return hasAvx512; }
bool ProcessorHasLanePopcount() { return hasLanePopcount; }
bool ProcessorHasFastBitDeposit() { return hasFastBitDeposit; }
#else
bool ProcessorHasSsse3() { return AskProcessor().ssse3; }
bool ProcessorHasAvx2() { return AskProcessor().avx2; }
bool ProcessorHasGfni() { return AskProcessor().gfni; }
bool ProcessorHasAvx512() { return AskProcessor().avx512; }
bool ProcessorHasLanePopcount() { return AskProcessor().lanePopcount; }
bool ProcessorHasFastBitDeposit() { return AskProcessor().fastBitDeposit; }
#endif

#else

bool ProcessorHasSsse3() { return false; }
bool ProcessorHasAvx2() { return false; }
bool ProcessorHasGfni() { return false; }
bool ProcessorHasAvx512() { return false; }
bool ProcessorHasLanePopcount() { return false; }
bool ProcessorHasFastBitDeposit() { return false; }

#endif

}  // namespace zel
