#include "bench_texts.h"

#include "ecc/version_table.h"

namespace zelbench {

std::string RepeatedText(const std::string& pattern, size_t length) {
    std::string text;
    while (text.size() < length) text += pattern[text.size() % pattern.size()];
    return text;
}

std::string ByteCapacityText(int version, int level) {
    const int countBits = version <= 9 ? 8 : 16;
    const int bytes = (8 * zel::VersionTable[version].dataCodewordCount[level] - 4 - countBits) / 8;
    return RepeatedText("abcdefghijklmnopqrstuvwxyz", static_cast<size_t>(bytes));
}

}  // namespace zelbench
