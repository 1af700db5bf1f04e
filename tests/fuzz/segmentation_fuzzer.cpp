// The segmentation's three steps against their plain forms on any text of up to the longest
// length, in every version group: each fast step starts from the plain table of the step before,
// so a difference is pinned to the step that made it. The runs are also compared in each code of
// the classification that this processor runs, with and without Kanji.
#include <cstring>
#include <string>

#include "data/segmentation.h"
#include "fuzz_support.h"
#include "reference/segmentation.h"

namespace {

using zel::SegmentTable;

SegmentTable fastTable;
SegmentTable plainTable;

std::string Describe(const SegmentTable& table) {
    std::string text = std::to_string(table.count) + " segments:";
    for (std::int32_t e = 0; e < table.count; ++e)
        text += " " + std::string(1, "NABK"[table.modes[e]]) + std::to_string(table.lengths[e]);
    return text;
}

void CompareTables(const char* step) {
    const bool same =
        fastTable.count == plainTable.count &&
        std::memcmp(fastTable.modes, plainTable.modes, static_cast<std::size_t>(plainTable.count)) == 0 &&
        std::memcmp(fastTable.lengths, plainTable.lengths, sizeof plainTable.lengths[0] * plainTable.count) == 0;
    if (!same) zel::test::ReportDifference(step, Describe(fastTable), Describe(plainTable));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const zel::VersionGroup group = input.ConsumeIntegralInRange(0, zel::VERSION_GROUP_COUNT - 1);
    const std::string text = input.ConsumeBytesAsString(zel::SEGMENT_TABLE_SIZE);
    const auto length = static_cast<std::int32_t>(text.size());

    zel::ClassifyRuns(text.data(), length, fastTable);
    zel::reference::ClassifyRuns(text.data(), length, plainTable);
    CompareTables("ClassifyRuns");

    // Every code this processor runs, in both readings; the plain table of the Kanji reading
    // is the one the passes below start from.
    for (const zel::TextReading reading : {zel::TextReading{false, false}, zel::TextReading{true, false}}) {
        zel::reference::ClassifyRuns(text.data(), length, reading, plainTable);
        for (const zel::ClassifyingCode code :
             {zel::ClassifyingCode::WORDS, zel::ClassifyingCode::VECTORS_16, zel::ClassifyingCode::VECTORS_32}) {
            if (!zel::ClassifyingCodeAvailable(code)) continue;
            zel::ClassifyRunsWith(code, text.data(), length, reading, fastTable);
            CompareTables(reading.kanji ? "ClassifyRunsWith, Kanji" : "ClassifyRunsWith, no Kanji");
        }
    }

    fastTable = plainTable;
    zel::MergeAlphanumericPass(group, fastTable);
    zel::reference::MergeAlphanumericPass(group, plainTable);
    CompareTables("MergeAlphanumericPass");

    fastTable = plainTable;
    zel::MergeBytePass(group, fastTable);
    zel::reference::MergeBytePass(group, plainTable);
    CompareTables("MergeBytePass");

    // The three steps, each from the library's table of the step before.
    zel::ClassifyRuns(text.data(), length, fastTable);
    zel::MergeAlphanumericPass(group, fastTable);
    zel::MergeBytePass(group, fastTable);
    zel::reference::SegmentText(text.data(), length, group, plainTable);
    CompareTables("the three steps together");
    return 0;
}
