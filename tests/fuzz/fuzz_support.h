#pragma once

// Shared by the differential fuzz targets: what they print on a difference, and a reader that
// turns the fuzzer's bytes into parameters in the ranges a stage accepts.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace zel::test {

// Both results side by side, then the abort that makes libFuzzer keep the input.
[[noreturn]] inline void ReportDifference(const char* what, const std::string& fast, const std::string& plain) {
    std::fprintf(stderr, "difference in %s\n  fast:  %s\n  plain: %s\n", what, fast.c_str(), plain.c_str());
    std::abort();
}

// Bytes in hexadecimal, two digits each.
inline std::string Hex(const std::uint8_t* bytes, std::size_t count) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * count);
    for (std::size_t i = 0; i < count; ++i) {
        text += Digits[bytes[i] >> 4];
        text += Digits[bytes[i] & 15];
    }
    return text;
}

// The first position where two byte runs differ, with a few bytes of each from there, so that a
// long buffer prints as the part that matters.
inline void CompareBytes(const char* what, const std::uint8_t* fast, const std::uint8_t* plain, std::size_t count) {
    if (std::memcmp(fast, plain, count) == 0) return;
    for (std::size_t i = 0; i < count; ++i) {
        if (fast[i] == plain[i]) continue;
        const std::size_t shown = count - i < 16 ? count - i : 16;
        const std::string where = " from byte " + std::to_string(i) + " of " + std::to_string(count);
        ReportDifference(what, Hex(fast + i, shown) + where, Hex(plain + i, shown) + where);
    }
}

inline void CompareNumbers(const char* what, long long fast, long long plain) {
    if (fast != plain) ReportDifference(what, std::to_string(fast), std::to_string(plain));
}

}  // namespace zel::test
