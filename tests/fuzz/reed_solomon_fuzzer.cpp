// One block of any length with every error correction count the version table uses, through each
// code this processor runs, against the literal division; and the whole interleaved sequence of
// any version and level against the reference that builds the blocks first, with the builder's
// choice of code and with each code this processor runs: the words, 16 and 32 lanes, the affine
// lanes, and the affine and shuffled sums.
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

// One block of any length, alone in a sequence, through the division of a code this processor
// runs and through the literal division.
void CompareBlock(FuzzedDataProvider& input) {
    static const char* const names[] = {"one block in WORDS",       "one block in LANES_16",
                                        "one block in LANES_32",    "one block in AFFINE_LANES",
                                        "one block in AFFINE_SUMS", "one block in SHUFFLE_SUMS"};
    const int code = input.ConsumeIntegralInRange(0, 5);
    if (!zel::EccCodeAvailable(static_cast<zel::EccCode>(code))) return;
    const std::int32_t eccCount = EccCounts[input.ConsumeIntegralInRange<std::size_t>(0, EccCounts.size() - 1)];
    const std::int32_t dataCount = input.ConsumeIntegralInRange<std::int32_t>(1, zel::BLOCK_LIMIT - eccCount);
    std::vector<std::uint8_t> data = input.ConsumeBytes<std::uint8_t>(static_cast<std::size_t>(dataCount));
    data.resize(static_cast<std::size_t>(dataCount));
    std::uint8_t block[zel::BLOCK_LIMIT] = {};
    std::memcpy(block, data.data(), data.size());
    zel::reference::ComputeEccBytes(block, dataCount, eccCount);
    // What the sequence must hold: the data, its error correction, and the guard bytes unwritten.
    std::uint8_t plain[zel::BLOCK_LIMIT + GUARD];
    std::memset(plain, GUARD_BYTE, sizeof plain);
    std::memcpy(plain, data.data(), data.size());
    std::memcpy(plain + dataCount, block, static_cast<std::size_t>(eccCount));

    std::uint8_t fast[zel::CODEWORD_LIMIT];
    std::memset(fast, GUARD_BYTE, sizeof fast);
    std::memcpy(fast, data.data(), data.size());
    zel::ComputeInterleavedEcc(static_cast<zel::EccCode>(code), zel::InterleavedBlocks{1, 1, dataCount, eccCount},
                               fast);
    zel::test::CompareBytes(names[code], fast, plain, static_cast<std::size_t>(dataCount + eccCount + GUARD));
}

zel::CodewordSequence sequence;
std::uint8_t plainSequence[zel::CODEWORD_LIMIT];
std::uint8_t blockScratch[zel::BLOCK_LIMIT];

const char* const CodeNames[] = {"BuildCodewordSequenceWith(WORDS)",       "BuildCodewordSequenceWith(LANES_16)",
                                 "BuildCodewordSequenceWith(LANES_32)",    "BuildCodewordSequenceWith(AFFINE_LANES)",
                                 "BuildCodewordSequenceWith(AFFINE_SUMS)", "BuildCodewordSequenceWith(SHUFFLE_SUMS)"};

void CompareSequence(FuzzedDataProvider& input) {
    const int code = input.ConsumeIntegralInRange(-1, 5);  // -1: the builder's own choice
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
