/* glibc's record of the processor, read in C: the inline functions of <sys/platform/x86.h> are
   C, which C++ compilers other than GCC refuse. Where the C library has no such record, these
   functions are not built and processor_features.cpp asks the processor instead. */
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__)) && __has_include(<sys/platform/x86.h>)
#include <sys/platform/x86.h>

int zel_LibcReportsSsse3(void) { return CPU_FEATURE_ACTIVE(SSSE3); }
int zel_LibcReportsAvx2(void) { return CPU_FEATURE_ACTIVE(AVX2); }
int zel_LibcReportsGfni(void) { return CPU_FEATURE_ACTIVE(GFNI); }
/* CPU_FEATURE_ACTIVE shifts a signed 1 to the feature's bit, which overflows at bit 31, where
   AVX512VL is: that bit is read from the record's word unsigned. */
static int ActiveBit(unsigned feature) {
    const unsigned word = __x86_get_cpuid_feature_leaf(feature / 128)->active_array[feature % 128 / 32];
    return (int)((word >> (feature % 32)) & 1u);
}
int zel_LibcReportsAvx512(void) {
    return CPU_FEATURE_ACTIVE(AVX512F) && CPU_FEATURE_ACTIVE(AVX512BW) && ActiveBit(x86_cpu_AVX512VL);
}
int zel_LibcReportsAvx512Vpopcntdq(void) { return CPU_FEATURE_ACTIVE(AVX512_VPOPCNTDQ); }
int zel_LibcReportsBmi2AndPopcnt(void) { return CPU_FEATURE_ACTIVE(BMI2) && CPU_FEATURE_ACTIVE(POPCNT); }
/* Leaf 1's EAX, the family and model, which the record keeps as CPUID gave it. */
unsigned zel_LibcSignature(void) { return __x86_get_cpuid_feature_leaf(CPUID_INDEX_1)->cpuid_array[0]; }
#else
/* ISO C wants something in a file; the declaration is never used. */
typedef int zel_NoLibcRecord;
#endif
