// What the text path asks of the encoder that zelqr holds, against the core's own limits.
#include <gtest/gtest.h>

#include <string>

#include "QrEncoderDll.h"
#include "data/bit_stream.h"
#include "encode/encode_text.h"
#include "encode/library_kanji.h"

namespace {

using zel::cli::ByteReading;

// The six functions' reading stops at a NUL; the extension's take it as a byte.
TEST(LibraryKanji, TakesTheTextsTheLibraryReadsWhole) {
    const std::size_t limit = static_cast<std::size_t>(zel::TEXT_LENGTH_LIMIT);
    struct WholeCase {
        std::string bytes;
        bool shiftJis, noKanji;
    };
    const WholeCase cases[] = {
        {"A", true, true},  {std::string(limit, '1'), true, true}, {std::string(limit + 1, '1'), false, false},
        {"", false, false}, {std::string("A\0B", 3), false, true}, {std::string(limit, '\0'), false, true},
    };
    for (const WholeCase& c : cases) {
        EXPECT_EQ(zel::cli::TakesWhole(c.bytes, ByteReading::ShiftJis), c.shiftJis) << c.bytes.size();
        EXPECT_EQ(zel::cli::TakesWhole(c.bytes, ByteReading::NoKanji), c.noKanji) << c.bytes.size();
        EXPECT_EQ(zel::cli::TakesWhole(c.bytes, ByteReading::Utf8Designator), c.noKanji) << c.bytes.size();
    }
}

TEST(LibraryKanji, EachReadingHasTheExtensionsOptions) {
    EXPECT_EQ(zel::cli::LibraryOptions(ByteReading::ShiftJis), 0);
    EXPECT_EQ(zel::cli::LibraryOptions(ByteReading::NoKanji), ZELQR_NO_KANJI);
    EXPECT_EQ(zel::cli::LibraryOptions(ByteReading::Utf8Designator), ZELQR_UTF8_ECI);
}

}  // namespace
