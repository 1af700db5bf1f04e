// Block division and interleaving: each data codeword written straight to its interleaved place,
// then the error correction of all blocks computed from those places and written to theirs;
// tests/reference/codeword_sequence.h counts the places out block by block and takes each
// block's error correction from the plain division, and the tests compare every version and level.
#include "ecc/codeword_sequence.h"

#include <cassert>

#include "ecc/reed_solomon.h"
#include "ecc/version_table.h"

namespace zel {

namespace {

void PlaceDataCodewords(const std::uint8_t* data, std::int32_t dataCount, std::int32_t block,
                        const InterleavedBlocks& blocks, std::uint8_t* sequence) {
    // Held in locals: the byte stores below could otherwise alias them and force reloads.
    const std::int32_t stride = blocks.blockCount;
    const std::int32_t shared = blocks.dataCount;
    std::uint8_t* out = sequence + block;
    for (std::int32_t i = 0; i < shared; ++i) out[i * stride] = data[i];
    // The codeword only the longer blocks have comes after every block's shared ones.
    if (dataCount > shared) sequence[shared * stride + (block - blocks.firstLongBlock)] = data[shared];
}

// One block alone divides fastest in words; from two blocks on the lanes win, the widest
// available first.
EccCode ChosenEccCode(std::int32_t blockCount) {
    if (blockCount >= 2 && EccCodeAvailable(EccCode::LANES_32)) return EccCode::LANES_32;
    if (blockCount >= 2 && EccCodeAvailable(EccCode::LANES_16)) return EccCode::LANES_16;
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
    const std::uint8_t* data = dataCodewords;
    for (std::int32_t block = 0; block < blocks.blockCount; ++block) {
        const std::int32_t dataCount = blocks.dataCount + (block >= blocks.firstLongBlock ? 1 : 0);
        PlaceDataCodewords(data, dataCount, block, blocks, codewords.bytes);
        data += dataCount;
    }
    ComputeInterleavedEcc(code, blocks, codewords.bytes);
}

void BuildCodewordSequence(const std::uint8_t* dataCodewords, std::int32_t version, std::int32_t level,
                           CodewordSequence& codewords, std::uint8_t (&)[BLOCK_LIMIT]) {
    const std::int32_t blockCount =
        VersionTable[version].firstGroup[level].blockCount + VersionTable[version].secondGroup[level].blockCount;
    BuildCodewordSequenceWith(ChosenEccCode(blockCount), dataCodewords, version, level, codewords);
}

}  // namespace zel
