#pragma once

// What the processor offers the wider code paths, read without a CPUID where the C library has
// already read it: under a hypervisor each CPUID traps, about a microsecond, and the compiler
// runtime's own reader (__builtin_cpu_supports) runs a dozen of them in a constructor of every
// module that uses it, at load, before a host has asked for anything.

namespace zel {

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define ZEL_X86_FEATURES 1
#else
#define ZEL_X86_FEATURES 0
#endif

// Both are false where ZEL_X86_FEATURES is 0. AVX2 counts only where the system saves the
// vector registers, so that code using it runs.
bool ProcessorHasSsse3();
bool ProcessorHasAvx2();
// GFNI's affine byte transform in its VEX form, with AVX2: a product by a constant in every byte
// lane of a 32-byte vector.
bool ProcessorHasGfni();
// AVX-512 F, BW and VL where the system saves their registers: the ternary logic and the
// 32 registers for the 32-byte vectors of the AVX2 code.
bool ProcessorHasAvx512();
// AVX-512 VPOPCNTDQ with the above: the set bits of every 64-bit lane of a vector in one
// instruction.
bool ProcessorHasLanePopcount();
// BMI2 with POPCNT where PDEP takes a cycle or so: not on AMD's families 15h to 18h (up to Zen 2
// and Hygon's), whose microcode takes a cycle or more per bit.
bool ProcessorHasFastBitDeposit();

#if ZEL_X86_FEATURES
struct ProcessorFeatures {
    bool ssse3;
    bool avx2;
    bool gfni;  // with AVX2
    bool avx512;
    bool lanePopcount;  // with AVX-512
    bool fastBitDeposit;
};
// Asks the processor itself, with CPUID and XGETBV: the answer of builds whose C library keeps
// no record of its own (the Windows DLLs among them), kept after the first call. Builds on glibc
// read the loader's record instead and call this only from the tests, which check the reader the
// other builds run against the compiler runtime's.
ProcessorFeatures AskProcessor();
#endif

}  // namespace zel
