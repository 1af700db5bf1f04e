// The stream writer against its field-by-field form on any segment table the writer accepts:
// segments of any mode and length, each of characters its mode can write, in every version group,
// with every code of the writer that this build runs.
#include <cstring>
#include <string>

#include "data/bit_stream.h"
#include "data/segmentation.h"
#include "fuzz_support.h"
#include "reference/bit_stream.h"

namespace {

using zel::SegmentTable;

constexpr char AlphanumericCharacters[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";

SegmentTable table;
zel::DataBitBuffer fastStream;
zel::DataBitBuffer plainStream;

// One character of `mode` made from the fuzzer's bytes; a Kanji character is two bytes.
void AppendCharacter(FuzzedDataProvider& input, std::uint8_t mode, std::string& text) {
    const auto byte = input.ConsumeIntegral<std::uint8_t>();
    if (mode == zel::ModeNumeric) text += static_cast<char>('0' + byte % 10);
    if (mode == zel::ModeAlphanumeric) text += AlphanumericCharacters[byte % 45];
    if (mode == zel::ModeByte) text += static_cast<char>(byte);
    if (mode != zel::ModeKanji) return;
    // Lead bytes 81..9F and E0..EB; a pair the writer cannot take falls back to the first Kanji.
    const std::uint8_t lead = byte % 43 < 31 ? 0x81 + byte % 43 : 0xE0 + (byte % 43 - 31);
    const std::uint8_t trail = 0x40 + input.ConsumeIntegral<std::uint8_t>() % 0xBD;
    const bool pair = zel::IsKanjiPair(lead, trail);
    text += static_cast<char>(pair ? lead : 0x81);
    text += static_cast<char>(pair ? trail : 0x40);
}

// Segments until the input or the longest text runs out; mostly short ones, and now and then one
// long enough to pass a count indicator or the longest stream.
std::string MakeSegments(FuzzedDataProvider& input) {
    std::string text;
    table.count = 0;
    while (table.count < zel::SEGMENT_TABLE_SIZE && (table.count == 0 || input.remaining_bytes() > 0)) {
        const auto head = input.ConsumeIntegral<std::uint8_t>();
        const auto mode = static_cast<std::uint8_t>(head & 3);
        const std::int32_t room =
            (zel::TEXT_LENGTH_LIMIT - static_cast<std::int32_t>(text.size())) / (mode == zel::ModeKanji ? 2 : 1);
        if (room < 1) break;
        std::int32_t characters = (head >> 2) + 1;
        if (head >> 2 == 63) characters = input.ConsumeIntegralInRange<std::int32_t>(1, room);
        if (characters > room) characters = room;
        for (std::int32_t c = 0; c < characters; ++c) AppendCharacter(input, mode, text);
        table.modes[table.count] = mode;
        table.lengths[table.count] = mode == zel::ModeKanji ? 2 * characters : characters;
        ++table.count;
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const zel::VersionGroup group = input.ConsumeIntegralInRange(0, zel::VERSION_GROUP_COUNT - 1);
    const std::string text = MakeSegments(input);

    // The writer leaves every byte after the stream's last as it was.
    const auto untouched = static_cast<std::uint8_t>(input.ConsumeIntegral<std::uint8_t>() | 1);
    const bool plainFits = zel::reference::WriteDataStream(text.data(), group, table, plainStream);
    for (zel::StreamCode code : {zel::StreamCode::WORDS, zel::StreamCode::VECTORS_16}) {
        if (!zel::StreamCodeAvailable(code)) continue;
        std::memset(fastStream.bytes, untouched, sizeof fastStream.bytes);
        const bool fastFits =
            zel::WriteDataStreamWith(code, text.data(), group, zel::SHIFT_JIS_READING, table, fastStream);
        zel::test::CompareNumbers("the result of WriteDataStream", fastFits, plainFits);
        zel::test::CompareNumbers("the bit count", fastStream.bitCount, plainStream.bitCount);
        // The bytes of a stream that did not fit mean nothing.
        if (!plainFits) continue;
        const auto used = static_cast<std::size_t>((plainStream.bitCount + 7) / 8);
        zel::test::CompareBytes("the stream's bytes", fastStream.bytes, plainStream.bytes, used);
        for (std::size_t i = used; i < sizeof fastStream.bytes; ++i)
            zel::test::CompareNumbers("a byte past the stream", fastStream.bytes[i], untouched);
    }
    return 0;
}
