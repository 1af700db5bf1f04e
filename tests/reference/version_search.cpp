/*
 * Finds a version that holds the text by building its data stream once per version group and
 * comparing the size with each version's capacity. The text is segmented and written anew for each
 * group, so the table and data left behind belong to the last group tried.
 */
#include "reference/version_search.h"

#include "reference/bit_stream.h"
#include "reference/segmentation.h"
#include "version_table.h"

namespace zel::reference {

std::int32_t FindSmallestVersion(std::int32_t version, std::int32_t level, const char* text, std::int32_t length,
                                 SegmentTable& table, DataBitBuffer& data) {
    return reference::FindSmallestVersion(version, level, text, length, TextReading{true, false}, table, data);
}

std::int32_t FindSmallestVersion(std::int32_t version, std::int32_t level, const char* text, std::int32_t length,
                                 const TextReading& reading, SegmentTable& table, DataBitBuffer& data) {
    const std::int32_t first[] = {1, 10, 27}, last[] = {9, 26, 40};
    // The requested version only selects the group: 20 starts the search at version 10, not at 20.
    const VersionGroup start = version >= 27 ? 2 : version >= 10 ? 1 : 0;
    for (VersionGroup group = start; group < VERSION_GROUP_COUNT; ++group) {
        reference::SegmentText(text, length, group, reading, table);
        if (!reference::WriteDataStream(text, group, reading, table, data)) continue;
        // A partly filled codeword counts whole: 17 bits need 3.
        const std::int32_t needed = (data.bitCount + 7) / 8;
        for (std::int32_t v = first[group]; v <= last[group]; ++v)
            if (VersionTable[v].dataCodewordCount[level] >= needed) return v;
    }
    // No version is numbered 0, so it reports that nothing fits.
    return 0;
}

}  // namespace zel::reference
