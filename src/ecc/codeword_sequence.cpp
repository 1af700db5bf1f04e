// Block division and interleaving, each codeword written straight to its interleaved place;
// tests/reference/codeword_sequence.h counts the places out block by block and takes each
// block's error correction from the plain division, and the tests compare every version and level.
#include "ecc/codeword_sequence.h"

#include <cassert>
#include <cstddef>
#include <cstring>

#include "ecc/reed_solomon.h"
#include "ecc/version_table.h"

namespace zel {

namespace {

// What fixes a codeword's interleaved position: the blocks, and the data codewords of
// the shorter blocks that come first.
struct Interleaving {
    std::int32_t blockCount;
    std::int32_t shortBlockCount;
    std::int32_t shortDataCount;
    std::int32_t dataCount;  // of the whole symbol; the error correction codewords follow them
};

void PlaceDataCodewords(const std::uint8_t* data, std::int32_t dataCount, std::int32_t block,
                        const Interleaving& layout, std::uint8_t* sequence) {
    // Held in locals: the byte stores below could otherwise alias them and force reloads.
    const std::int32_t stride = layout.blockCount;
    const std::int32_t shared = layout.shortDataCount;
    std::uint8_t* out = sequence + block;
    for (std::int32_t i = 0; i < shared; ++i) out[i * stride] = data[i];
    // The codeword only the longer blocks have comes after every block's shared ones.
    if (dataCount > layout.shortDataCount) {
        const std::int32_t position = layout.shortDataCount * layout.blockCount + (block - layout.shortBlockCount);
        sequence[position] = data[layout.shortDataCount];
    }
}

void PlaceEccCodewords(const std::uint8_t* data, std::int32_t dataCount, const GeneratorProducts& products,
                       std::int32_t block, const Interleaving& layout, std::uint8_t* sequence,
                       std::uint8_t (&scratch)[BLOCK_LIMIT]) {
    std::memset(scratch, 0, BLOCK_LIMIT);
    std::memcpy(scratch, data, static_cast<std::size_t>(dataCount));
    ComputeEccBytesWith(products, scratch, dataCount);
    const std::int32_t stride = layout.blockCount;
    const std::int32_t eccCount = products.eccCount;
    std::uint8_t* out = sequence + layout.dataCount + block;
    for (std::int32_t j = 0; j < eccCount; ++j) out[j * stride] = scratch[j];
}

}  // namespace

void BuildCodewordSequence(const std::uint8_t* dataCodewords, std::int32_t version, std::int32_t level,
                           CodewordSequence& codewords, std::uint8_t (&blockScratch)[BLOCK_LIMIT]) {
    assert(version >= VERSION_MIN && version <= VERSION_MAX && level >= 0 && level < LEVEL_COUNT);
    const VersionRecord& record = VersionTable[version];
    assert(codewords.count == record.codewordCount);
    const BlockGroup groups[2] = {record.firstGroup[level], record.secondGroup[level]};
    const Interleaving layout = {groups[0].blockCount + groups[1].blockCount, groups[0].blockCount,
                                 groups[0].dataCodewordsPerBlock, record.dataCodewordCount[level]};

    const std::uint8_t* data = dataCodewords;
    std::int32_t block = 0;
    // Both groups of every version and level share one error correction count, so the
    // products are built once; a group with another count would get its own.
    GeneratorProducts products;
    products.eccCount = -1;
    for (const BlockGroup& group : groups) {
        const std::int32_t eccCount = group.codewordsPerBlock - group.dataCodewordsPerBlock;
        if (group.blockCount > 0 && eccCount != products.eccCount) BuildGeneratorProducts(products, eccCount);
        for (std::int32_t k = 0; k < group.blockCount; ++k, ++block) {
            PlaceDataCodewords(data, group.dataCodewordsPerBlock, block, layout, codewords.bytes);
            PlaceEccCodewords(data, group.dataCodewordsPerBlock, products, block, layout, codewords.bytes,
                              blockScratch);
            data += group.dataCodewordsPerBlock;
        }
    }
}

}  // namespace zel
