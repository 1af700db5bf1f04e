#pragma once

// Reads a finished symbol back through the public queries, the way a decoder would,
// independently of the encoder's own code.
#include <cstdint>

#include "QrEncoderDll.h"

namespace zel::test {

struct FormatInfo {
    bool valid;  // a codeword of the format code, after removing the fixed mask
    int level;   // 0 = L, 1 = M, 2 = Q, 3 = H
    int mask;
};

// Remainder of `value` divided by `generator` over GF(2).
inline uint32_t PolynomialRemainder(uint32_t value, uint32_t generator) {
    int generatorDegree = 31;
    while (((generator >> generatorDegree) & 1u) == 0) --generatorDegree;
    for (int bit = 31; bit >= generatorDegree; --bit)
        if ((value >> bit) & 1u) value ^= generator << (bit - generatorDegree);
    return value;
}

inline FormatInfo DecodeFormatWord(uint32_t word) {
    const uint32_t unmasked = word ^ 0x5412u;
    FormatInfo info{};
    info.valid = PolynomialRemainder(unmasked, 0x537u) == 0;
    const int levelFromCode[4] = {1, 0, 3, 2};  // codes 00 = M, 01 = L, 10 = H, 11 = Q
    info.level = levelFromCode[(unmasked >> 13) & 3u];
    info.mask = static_cast<int>((unmasked >> 10) & 7u);
    return info;
}

// copy 0: around the top-left finder; copy 1: split between the other two finders.
inline FormatInfo ReadFormatInfo(int copy) {
    const int size = zelQrEncoder_SymbolSize();
    uint32_t word = 0;
    for (int i = 0; i < 15; ++i) {
        int x, y;
        if (copy == 0) {
            x = i < 8 ? 8 : (i == 8 ? 7 : 14 - i);
            y = i < 8 ? (i < 6 ? i : i + 1) : 8;
        } else {
            x = i < 8 ? size - 1 - i : 8;
            y = i < 8 ? 8 : size - 15 + i;
        }
        if (zelQrEncoder_Pixel(x, y)) word |= 1u << i;
    }
    return DecodeFormatWord(word);
}

// The version named by one version block (copy 0 bottom left, 1 top right), or -1 when
// the 18 bits are not a codeword of the version code.
inline int ReadVersionInfo(int copy) {
    const int size = zelQrEncoder_SymbolSize();
    uint32_t word = 0;
    for (int i = 0; i < 18; ++i) {
        const int a = i / 3, b = size - 11 + i % 3;
        if (copy == 0 ? zelQrEncoder_Pixel(a, b) : zelQrEncoder_Pixel(b, a)) word |= 1u << i;
    }
    if (PolynomialRemainder(word, 0x1F25u) != 0) return -1;
    return static_cast<int>(word >> 12);
}

}  // namespace zel::test
