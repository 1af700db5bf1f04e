// Block division and interleaving: each data codeword written straight to its interleaved place,
// then the error correction of all blocks computed from those places and written to theirs;
// tests/reference/codeword_sequence.h counts the places out block by block and takes each
// block's error correction from the plain division, and the tests compare every version and level.
#include "ecc/codeword_sequence.h"

#include <cassert>
#include <cstddef>
#include <cstring>

#include "ecc/reed_solomon.h"
#include "version_table.h"
#include "word_lanes.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zel {

namespace {

#if defined(__SSE2__)
// Codewords i to i + 7 of eight blocks to their interleaved places, transposed by interleaving
// bytes, then pairs, then fours of the blocks' rows in SSE2 registers: every x86-64 processor
// has them.
void PlaceSquare(const std::uint8_t* const (&rows)[8], std::int32_t i, std::uint8_t* out, std::int32_t stride) {
    __m128i r[8];
    for (int k = 0; k < 8; ++k) r[k] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(rows[k] + i));
    const __m128i bytes01 = _mm_unpacklo_epi8(r[0], r[1]), bytes23 = _mm_unpacklo_epi8(r[2], r[3]);
    const __m128i bytes45 = _mm_unpacklo_epi8(r[4], r[5]), bytes67 = _mm_unpacklo_epi8(r[6], r[7]);
    const __m128i low0123 = _mm_unpacklo_epi16(bytes01, bytes23), high0123 = _mm_unpackhi_epi16(bytes01, bytes23);
    const __m128i low4567 = _mm_unpacklo_epi16(bytes45, bytes67), high4567 = _mm_unpackhi_epi16(bytes45, bytes67);
    // Codewords 2k and 2k + 1 of all eight blocks.
    const __m128i pairs[4] = {_mm_unpacklo_epi32(low0123, low4567), _mm_unpackhi_epi32(low0123, low4567),
                              _mm_unpacklo_epi32(high0123, high4567), _mm_unpackhi_epi32(high0123, high4567)};
    for (int k = 0; k < 4; ++k) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 2 * k * stride), pairs[k]);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + (2 * k + 1) * stride),
                         _mm_unpackhi_epi64(pairs[k], pairs[k]));
    }
}
#else
// Eight rows of eight bytes transposed: byte c of word r becomes byte r of word c. Each round
// swaps the off-diagonal blocks of every square of side `shift` bits / 8, and three rounds
// (halves, quarters, eighths) move every byte to its place.
template <int SHIFT>
void SwapOffDiagonalBlocks(std::uint64_t (&words)[8], std::uint64_t mask) {
    constexpr int DISTANCE = SHIFT / 8;
    for (int r = 0; r < 8; ++r) {
        if (r & DISTANCE) continue;
        const std::uint64_t t = ((words[r] >> SHIFT) ^ words[r + DISTANCE]) & mask;
        words[r + DISTANCE] ^= t;
        words[r] ^= t << SHIFT;
    }
}

// Codewords i to i + 7 of eight blocks to their interleaved places, as a transpose of eight words.
void PlaceSquare(const std::uint8_t* const (&rows)[8], std::int32_t i, std::uint8_t* out, std::int32_t stride) {
    std::uint64_t words[8];
    for (int r = 0; r < 8; ++r) words[r] = LoadCells(rows[r] + i);
    SwapOffDiagonalBlocks<32>(words, 0x00000000FFFFFFFF);
    SwapOffDiagonalBlocks<16>(words, 0x0000FFFF0000FFFF);
    SwapOffDiagonalBlocks<8>(words, 0x00FF00FF00FF00FF);
    for (int c = 0; c < 8; ++c) StoreCells(out + c * stride, words[c]);
}
#endif

// The `count` codewords of one block to their interleaved places, eight read at a time.
void PlaceColumn(const std::uint8_t* data, std::int32_t count, std::int32_t block, std::int32_t stride,
                 std::uint8_t* sequence) {
    std::uint8_t* out = sequence + block;
    std::int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const std::uint64_t word = LoadCells(data + i);
        for (int k = 0; k < 8; ++k) out[(i + k) * stride] = static_cast<std::uint8_t>(word >> (8 * k));
    }
    for (; i < count; ++i) out[i * stride] = data[i];
}

// Codeword i < dataCount of block b goes to i * blockCount + b: eight blocks by eight codewords
// at a time as a byte transpose, where there are eight of each. The last square of a row of
// blocks, and the last row of squares, are moved back to end at the last block and codeword, so
// that they write again some places already written, with the same codewords, rather than go
// one codeword at a time. Fewer blocks or codewords go one block at a time. The codeword only
// the longer blocks have comes after every block's shared ones.
void PlaceDataCodewords(const std::uint8_t* data, const InterleavedBlocks& blocks, std::uint8_t* sequence) {
    const std::int32_t stride = blocks.blockCount;
    const std::int32_t shared = blocks.dataCount;
    if (stride == 1) {
        std::memcpy(sequence, data, static_cast<std::size_t>(shared));
        return;
    }
    // Block b starts after b shorter blocks and the longer ones before it.
    const auto start = [&](std::int32_t b) {
        return data + b * shared + (b > blocks.firstLongBlock ? b - blocks.firstLongBlock : 0);
    };
    // The first of the eight from `k`, moved back to end at `count` where fewer are left.
    const auto squareStart = [](std::int32_t k, std::int32_t count) { return k + 8 <= count ? k : count - 8; };
    if (stride >= 8 && shared >= 8) {
        for (std::int32_t k = 0; k < stride; k += 8) {
            const std::int32_t b = squareStart(k, stride);
            const std::uint8_t* rows[8];
            for (int r = 0; r < 8; ++r) rows[r] = start(b + r);
            for (std::int32_t j = 0; j < shared; j += 8) {
                const std::int32_t i = squareStart(j, shared);
                PlaceSquare(rows, i, sequence + i * stride + b, stride);
            }
        }
    } else {
        for (std::int32_t b = 0; b < stride; ++b) PlaceColumn(start(b), shared, b, stride, sequence);
    }
    for (std::int32_t b = blocks.firstLongBlock; b < stride; ++b)
        sequence[shared * stride + b - blocks.firstLongBlock] = start(b)[shared];
}

// Chosen by timing each code on every block count: one block divides twice as fast in words; at
// two the codes take about as long, the words with fewer instructions; from four blocks on (no
// symbol has three) the lanes win, the 32-byte ones where the processor has them. The affine
// products win from two blocks on (v4-M and v5-M with mask 3 about 6 % faster than in words).
// Where the processor has GFNI, the affine sums beat both up to four blocks (v1-M with mask 3
// 0.218 -> 0.173 us, v4-M 0.541 -> 0.381 us, v10-L 1.21 -> 0.855 us) and lose from eight on
// (v40-H 4.15 -> 5.00 us), where the lanes stand full. With AVX2 alone, the shuffled sums win
// likewise (v1-M 0.222 -> 0.185 us, v5-M 0.607 -> 0.421 us).
constexpr std::int32_t SUMMED_BLOCK_LIMIT = 4;

EccCode ChosenEccCode(std::int32_t blockCount) {
    if (blockCount <= SUMMED_BLOCK_LIMIT && EccCodeAvailable(EccCode::AFFINE_SUMS)) return EccCode::AFFINE_SUMS;
    if (blockCount <= SUMMED_BLOCK_LIMIT && EccCodeAvailable(EccCode::SHUFFLE_SUMS)) return EccCode::SHUFFLE_SUMS;
    if (blockCount <= 1) return EccCode::WORDS;
    if (EccCodeAvailable(EccCode::AFFINE_LANES)) return EccCode::AFFINE_LANES;
    if (blockCount <= 2) return EccCode::WORDS;
    if (EccCodeAvailable(EccCode::LANES_32)) return EccCode::LANES_32;
    if (EccCodeAvailable(EccCode::LANES_16)) return EccCode::LANES_16;
    return EccCode::WORDS;
}

InterleavedBlocks BlocksOf(std::int32_t version, std::int32_t level) {
    const VersionRecord& record = VersionTable[version];
    const BlockGroup& shorter = record.firstGroup[level];
    const BlockGroup& longer = record.secondGroup[level];
    // Both groups of every version and level share one error correction count.
    assert(longer.blockCount == 0 || longer.codewordsPerBlock - longer.dataCodewordsPerBlock ==
                                         shorter.codewordsPerBlock - shorter.dataCodewordsPerBlock);
    return {shorter.blockCount + longer.blockCount, shorter.blockCount, shorter.dataCodewordsPerBlock,
            shorter.codewordsPerBlock - shorter.dataCodewordsPerBlock};
}

}  // namespace

void BuildCodewordSequenceWith(EccCode code, const std::uint8_t* dataCodewords, std::int32_t version,
                               std::int32_t level, CodewordSequence& codewords) {
    assert(version >= VERSION_MIN && version <= VERSION_MAX && level >= 0 && level < LEVEL_COUNT);
    assert(codewords.count == VersionTable[version].codewordCount);
    const InterleavedBlocks blocks = BlocksOf(version, level);
    PlaceDataCodewords(dataCodewords, blocks, codewords.bytes);
    ComputeInterleavedEcc(code, blocks, codewords.bytes);
}

void BuildCodewordSequence(const std::uint8_t* dataCodewords, std::int32_t version, std::int32_t level,
                           CodewordSequence& codewords, std::uint8_t (&)[BLOCK_LIMIT]) {
    const std::int32_t blockCount =
        VersionTable[version].firstGroup[level].blockCount + VersionTable[version].secondGroup[level].blockCount;
    BuildCodewordSequenceWith(ChosenEccCode(blockCount), dataCodewords, version, level, codewords);
}

}  // namespace zel
