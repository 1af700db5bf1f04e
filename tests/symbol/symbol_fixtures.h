#pragma once

// Shared set-up for the symbol tests: the state as the encode driver leaves it before
// BuildMatrix, and a small independent encoder for numeric texts.

#include <cstdint>
#include <string>
#include <vector>

#include "ecc/version_table.h"
#include "interface/encoder_state.h"
#include "state_reset.h"

namespace zel::test {

inline int SizeOf(int version) { return 4 * version + 17; }

// A fresh state holding a version and level, as the driver sets them.
inline void StartSymbol(int version, int level = 1) {
    ResetEncoderState();
    encoderState.version = version;
    encoderState.symbolSize = SizeOf(version);
    encoderState.level = level;
}

inline void SetCodewords(const std::vector<std::uint8_t>& bytes) {
    encoderState.codewords.count = static_cast<std::int32_t>(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) encoderState.codewords.bytes[i] = bytes[i];
}

// 01234567 at level M in version 1: data, terminator, pad and error correction codewords.
inline const std::vector<std::uint8_t> kDigitsCodewords = {16,  32, 12,  86,  97,  128, 236, 17,  236,
                                                           17,  236, 17, 236, 17,  236, 17,  165, 36,
                                                           212, 193, 237, 54, 199, 135, 44,  85};

// The free cells of a version that the placement never reaches.
inline int RemainderBits(int version) {
    if (version >= 2 && version <= 6) return 7;
    if ((version >= 14 && version <= 20) || (version >= 28 && version <= 34)) return 3;
    if (version >= 21 && version <= 27) return 4;
    return 0;
}

template <class Predicate>
int CountCells(Predicate predicate, int size = MATRIX_SIZE) {
    int count = 0;
    for (int x = 0; x < size; ++x)
        for (int y = 0; y < size; ++y) count += predicate(x, y, encoderState.matrix[x][y]) ? 1 : 0;
    return count;
}

inline std::vector<std::uint8_t> CopyMatrix() {
    std::vector<std::uint8_t> cells(MATRIX_SIZE * MATRIX_SIZE);
    for (int x = 0; x < MATRIX_SIZE; ++x)
        for (int y = 0; y < MATRIX_SIZE; ++y) cells[x * MATRIX_SIZE + y] = encoderState.matrix[x][y];
    return cells;
}

// GF(256) over x^8 + x^4 + x^3 + x^2 + 1, written here independently of the library.
inline std::uint8_t GfMultiply(std::uint8_t a, std::uint8_t b) {
    unsigned product = 0;
    unsigned x = a;
    for (int i = 0; i < 8; ++i) {
        if ((b >> i) & 1) product ^= x;
        x <<= 1;
        if (x & 0x100) x ^= 0x11D;
    }
    return static_cast<std::uint8_t>(product);
}

inline std::vector<std::uint8_t> EccCodewords(const std::vector<std::uint8_t>& data, int eccCount) {
    std::vector<std::uint8_t> generator = {1};  // highest power first
    std::uint8_t root = 1;
    for (int i = 0; i < eccCount; ++i) {
        std::vector<std::uint8_t> next(generator.size() + 1, 0);
        for (size_t j = 0; j < generator.size(); ++j) {
            next[j] ^= generator[j];
            next[j + 1] ^= GfMultiply(generator[j], root);
        }
        generator = next;
        root = GfMultiply(root, 2);
    }
    std::vector<std::uint8_t> remainder(static_cast<size_t>(eccCount), 0);
    for (std::uint8_t d : data) {
        const std::uint8_t factor = d ^ remainder[0];
        remainder.erase(remainder.begin());
        remainder.push_back(0);
        for (int j = 0; j < eccCount; ++j) remainder[static_cast<size_t>(j)] ^= GfMultiply(generator[j + 1], factor);
    }
    return remainder;
}

// One numeric segment with terminator and pad codewords, split into blocks and interleaved.
inline std::vector<std::uint8_t> NumericCodewords(const std::string& digits, int version, int level) {
    const VersionRecord& record = VersionTable[version];
    const int capacity = record.dataCodewordCount[level];
    std::vector<bool> bits;
    auto append = [&](unsigned value, int count) {
        for (int i = count - 1; i >= 0; --i) bits.push_back(((value >> i) & 1) != 0);
    };
    append(1, 4);
    append(static_cast<unsigned>(digits.size()), version <= 9 ? 10 : version <= 26 ? 12 : 14);
    for (size_t i = 0; i < digits.size(); i += 3) {
        const std::string group = digits.substr(i, 3);
        append(static_cast<unsigned>(std::stoi(group)), group.size() == 3 ? 10 : group.size() == 2 ? 7 : 4);
    }
    for (int i = 0; i < 4 && static_cast<int>(bits.size()) < 8 * capacity; ++i) bits.push_back(false);
    while (bits.size() % 8 != 0) bits.push_back(false);
    std::vector<std::uint8_t> data;
    for (size_t i = 0; i < bits.size(); i += 8) {
        unsigned byte = 0;
        for (size_t j = 0; j < 8; ++j) byte = (byte << 1) | (bits[i + j] ? 1u : 0u);
        data.push_back(static_cast<std::uint8_t>(byte));
    }
    for (int pad = 0; static_cast<int>(data.size()) < capacity; ++pad) data.push_back(pad % 2 == 0 ? 236 : 17);

    std::vector<std::vector<std::uint8_t>> dataBlocks, eccBlocks;
    size_t offset = 0;
    for (const BlockGroup& group : {record.firstGroup[level], record.secondGroup[level]}) {
        for (int b = 0; b < group.blockCount; ++b) {
            dataBlocks.emplace_back(data.begin() + static_cast<long>(offset),
                                    data.begin() + static_cast<long>(offset) + group.dataCodewordsPerBlock);
            offset += static_cast<size_t>(group.dataCodewordsPerBlock);
            eccBlocks.push_back(
                EccCodewords(dataBlocks.back(), group.codewordsPerBlock - group.dataCodewordsPerBlock));
        }
    }
    std::vector<std::uint8_t> sequence;
    for (const auto* blocks : {&dataBlocks, &eccBlocks})
        for (size_t i = 0; i < 160; ++i)
            for (const auto& block : *blocks)
                if (i < block.size()) sequence.push_back(block[i]);
    return sequence;
}

}  // namespace zel::test
