#include "bench_texts.h"

#include "version_table.h"

namespace zel::test {

// The pattern must be non-empty unless length is 0, since its size is the divisor.
std::string RepeatedText(const std::string& pattern, size_t length) {
    std::string text;
    while (text.size() < length) text += pattern[text.size() % pattern.size()];
    return text;
}

namespace {

// Bytes of one byte segment that `version` holds at `level`.
size_t ByteCapacity(int version, int level) {
    const int countBits = version <= 9 ? 8 : 16;
    // Division drops leftover bits: 19 data codewords at version 1 give (152 - 4 - 8) / 8 = 17
    // bytes.
    return static_cast<size_t>((8 * zel::VersionTable[version].dataCodewordCount[level] - 4 - countBits) / 8);
}

}  // namespace

std::string ByteCapacityText(int version, int level) {
    return RepeatedText("abcdefghijklmnopqrstuvwxyz", ByteCapacity(version, level));
}

// Addresses one after another, a line each, so that every size of symbol reads the bytes of real
// addresses: letters cut every few bytes by `: / . - ? = &` and short digit runs, none of them
// long enough to pay for a segment of its own.
std::string UrlText(int version, int level) {
    const std::string address =
        "https://www.example.com/products/garden/watering-can-classic-10l?colour=green&size=large&ref=qr-"
        "leaflet-2026&utm_source=print&utm_medium=qr&utm_campaign=spring\n";
    return RepeatedText(address, ByteCapacity(version, level));
}

}  // namespace zel::test
