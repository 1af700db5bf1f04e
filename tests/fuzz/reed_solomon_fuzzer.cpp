// The word-wise division against the literal one, on any data of any block length with every
// error correction count the version table uses; and the whole interleaved sequence of any
// version and level against the reference that builds the blocks first, with the builder's
// choice of code and with each code this processor runs: the words, 16 lanes and 32 lanes.
#include <algorithm>
#include <cstring>
#include <vector>

#include "ecc/codeword_sequence.h"
#include "ecc/reed_solomon.h"
#include "fuzz_support.h"
#include "reference/codeword_sequence.h"
#include "reference/reed_solomon.h"
#include "version_table.h"

namespace {

// Bytes past the block that neither form may write.
constexpr int GUARD = 16;
constexpr std::uint8_t GUARD_BYTE = 0xA5;

std::vector<std::int32_t> UsedEccCounts() {
    std::vector<std::int32_t> counts;
    for (int version = zel::VERSION_MIN; version <= zel::VERSION_MAX; ++version)
        for (int level = 0; level < zel::LEVEL_COUNT; ++level) {
            const zel::BlockGroup& group = zel::VersionTable[version].firstGroup[level];
            const std::int32_t count = group.codewordsPerBlock - group.dataCodewordsPerBlock;
            if (std::find(counts.begin(), counts.end(), count) == counts.end()) counts.push_back(count);
        }
    return counts;
}

const std::vector<std::int32_t> EccCounts = UsedEccCounts();

// One block through ComputeEccBytes, through ComputeEccBytesWith and through the literal division.
void CompareBlock(FuzzedDataProvider& input) {
    const std::int32_t eccCount = EccCounts[input.ConsumeIntegralInRange<std::size_t>(0, EccCounts.size() - 1)];
    const std::int32_t dataCount = input.ConsumeIntegralInRange<std::int32_t>(1, zel::BLOCK_LIMIT - eccCount);
    std::uint8_t plain[zel::BLOCK_LIMIT + GUARD];
    std::memset(plain, 0, sizeof plain);
    std::memset(plain + dataCount + eccCount, GUARD_BYTE, GUARD);
    const std::vector<std::uint8_t> data = input.ConsumeBytes<std::uint8_t>(static_cast<std::size_t>(dataCount));
    if (!data.empty()) std::memcpy(plain, data.data(), data.size());
    std::uint8_t fast[sizeof plain], fastWith[sizeof plain];
    std::memcpy(fast, plain, sizeof plain);
    std::memcpy(fastWith, plain, sizeof plain);

    zel::reference::ComputeEccBytes(plain, dataCount, eccCount);
    zel::ComputeEccBytes(fast, dataCount, eccCount);
    zel::GeneratorProducts products;
    zel::BuildGeneratorProducts(products, eccCount);
    zel::ComputeEccBytesWith(products, fastWith, dataCount);
    zel::test::CompareBytes("ComputeEccBytes", fast, plain, sizeof plain);
    zel::test::CompareBytes("ComputeEccBytesWith", fastWith, plain, sizeof plain);
}

zel::CodewordSequence sequence;
std::uint8_t plainSequence[zel::CODEWORD_LIMIT];
std::uint8_t blockScratch[zel::BLOCK_LIMIT];

const char* const CodeNames[] = {"BuildCodewordSequenceWith(WORDS)", "BuildCodewordSequenceWith(LANES_16)",
                                 "BuildCodewordSequenceWith(LANES_32)", "BuildCodewordSequenceWith(AFFINE_LANES)"};

void CompareSequence(FuzzedDataProvider& input) {
    const int code = input.ConsumeIntegralInRange(-1, 3);  // -1: the builder's own choice
    const std::int32_t version = input.ConsumeIntegralInRange(zel::VERSION_MIN, zel::VERSION_MAX);
    const std::int32_t level = input.ConsumeIntegralInRange(0, zel::LEVEL_COUNT - 1);
    const zel::VersionRecord& record = zel::VersionTable[version];
    std::vector<std::uint8_t> data = input.ConsumeBytes<std::uint8_t>(zel::CODEWORD_LIMIT);
    data.resize(static_cast<std::size_t>(record.dataCodewordCount[level]));

    sequence.count = record.codewordCount;
    std::memset(sequence.bytes, GUARD_BYTE, sizeof sequence.bytes);
    const zel::EccCode chosen = static_cast<zel::EccCode>(code);
    if (code < 0) zel::BuildCodewordSequence(data.data(), version, level, sequence, blockScratch);
    else if (zel::EccCodeAvailable(chosen))
        zel::BuildCodewordSequenceWith(chosen, data.data(), version, level, sequence);
    else return;
    std::memset(plainSequence, GUARD_BYTE, sizeof plainSequence);
    zel::reference::BuildCodewordSequence(version, level, data.data(), plainSequence);
    zel::test::CompareBytes(code < 0 ? "BuildCodewordSequence" : CodeNames[code], sequence.bytes, plainSequence,
                            sizeof plainSequence);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    if (input.ConsumeBool()) CompareBlock(input);
    else CompareSequence(input);
    return 0;
}
