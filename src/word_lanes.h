#pragma once

// Word-parallel helpers shared by the Reed-Solomon division and the symbol's bit-packed passes: a
// 64-bit word read as eight byte lanes, and bit counts per byte.

#include <bit>
#include <cstdint>
#include <cstring>

namespace zel {

// Bit 0 and bit 7 of each of the eight bytes of a word.
inline constexpr std::uint64_t BYTE_LOW_BITS = 0x0101010101010101;
inline constexpr std::uint64_t BYTE_HIGH_BITS = 0x8080808080808080;

// The bytes of a word in the opposite order.
constexpr std::uint64_t SwapBytes(std::uint64_t v) {
#if defined(__GNUC__)
    return __builtin_bswap64(v);
#else
    v = ((v & 0x00FF00FF00FF00FF) << 8) | ((v >> 8) & 0x00FF00FF00FF00FF);
    v = ((v & 0x0000FFFF0000FFFF) << 16) | ((v >> 16) & 0x0000FFFF0000FFFF);
    return (v << 32) | (v >> 32);
#endif
}

// Swaps the byte order, so that byte i of a word is memory byte i on either kind of machine.
constexpr std::uint64_t InLittleEndianOrder(std::uint64_t v) {
    if constexpr (std::endian::native == std::endian::big) v = SwapBytes(v);
    return v;
}

// Eight bytes as one number, the first byte highest.
inline std::uint64_t LoadBigEndian(const std::uint8_t* bytes) {
    std::uint64_t v;
    std::memcpy(&v, bytes, sizeof v);
    if constexpr (std::endian::native == std::endian::little) v = SwapBytes(v);
    return v;
}

// Byte i of the result is cells[i]: one load, and on a big-endian machine a byte reversal.
inline std::uint64_t LoadCells(const std::uint8_t* cells) {
    std::uint64_t v;
    std::memcpy(&v, cells, sizeof v);
    return InLittleEndianOrder(v);
}

// cells[i] becomes byte i of `word`.
inline void StoreCells(std::uint8_t* cells, std::uint64_t word) {
    const std::uint64_t v = InLittleEndianOrder(word);
    std::memcpy(cells, &v, sizeof v);
}

// Two words at once: the compilers lower the operators to one vector register where the target
// has 128-bit vectors (SSE2, NEON) and to two words elsewhere.
using WordPair = std::uint64_t __attribute__((vector_size(16)));
// Four words, one register in code built for AVX2.
using FourWords = std::uint64_t __attribute__((vector_size(32)));
// Eight words, one register in code built for AVX-512.
using EightWords = std::uint64_t __attribute__((vector_size(64)));

// Byte i of the result is the number of set bits in byte i of v; also for each word of a vector.
template <class Word>
constexpr Word ByteCounts(Word v) {
    v = v - ((v >> 1) & 0x5555555555555555);
    v = (v & 0x3333333333333333) + ((v >> 2) & 0x3333333333333333);
    return (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0F;
}

}  // namespace zel
