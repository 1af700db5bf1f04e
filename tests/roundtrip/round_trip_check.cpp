/*
 * Runs one encode call through to both readers and reports each mismatch as a GoogleTest failure.
 * ExpectReadBack encodes, checks what the encoder says of its symbol, draws it and hands the
 * picture to ExpectReader once per reader. The encoder keeps only its last symbol, so drawing and
 * describing must come before the next encode call.
 */
#include "round_trip_check.h"

#include <gtest/gtest.h>

#include <cmath>

#include "QrEncoderDll.h"
#include "case_texts.h"
#include "readers/qr_readers.h"

namespace zel::test {

namespace {

constexpr const char LevelNames[4][2] = {"L", "M", "Q", "H"};
int symbolsReadBack = 0;

// Takes the built version and mask from the encoder at the moment of the call, not from the case.
// Texts above 48 bytes show their first 24.
std::string DescribeCase(const SymbolCase& c) {
    std::string text = c.text.size() <= 48 ? HexBytes(c.text, 0, 48) : HexBytes(c.text, 0, 24) + " ...";
    return "text of " + std::to_string(c.text.size()) + " bytes [" + text + "], level " + LevelNames[c.level] +
           ", requested version " + std::to_string(c.version) + ", growth " + std::to_string(c.allowGrowth) +
           ", mask " + std::to_string(c.mask) + ", built version " + std::to_string(zelQrEncoder_Version()) + " mask " +
           std::to_string(zelQrEncoder_Masking());
}

std::string DescribeDifference(const std::string& expected, const std::string& read) {
    std::size_t at = 0;
    while (at < expected.size() && at < read.size() && expected[at] == read[at]) ++at;
    // Shows up to 8 matching bytes before the difference: one at byte 20 prints bytes 12 to 35 of
    // both. If one text is the start of the other, the difference is at the shorter one's end.
    const std::size_t from = at < 8 ? 0 : at - 8;
    return "read " + std::to_string(read.size()) + " bytes, first difference at byte " + std::to_string(at) +
           ": expected [" + HexBytes(expected, from, 24) + "] read [" + HexBytes(read, from, 24) + "]";
}

void ExpectReader(const char* reader, const ReadBack& read, const SymbolCase& c) {
    // Without exactly one symbol there is no content worth comparing, so the other checks are
    // skipped.
    if (read.symbolCount != 1) {
        ADD_FAILURE() << reader << " found " << read.symbolCount << " QR Code symbols; " << DescribeCase(c);
        return;
    }
    if (read.content != c.text) {
        ADD_FAILURE() << reader << " misread: " << DescribeDifference(c.text, read.content) << "; " << DescribeCase(c);
    }
    // An empty level, like a side of 0 below, means the reader did not report it and is no
    // failure.
    if (!read.level.empty() && read.level != LevelNames[c.level]) {
        ADD_FAILURE() << reader << " read level " << read.level << "; " << DescribeCase(c);
    }
    const long modules = std::lround(read.sidePixels / PIXELS_PER_MODULE);
    if (read.sidePixels != 0 && modules != 4 * zelQrEncoder_Version() + 17) {
        ADD_FAILURE() << reader << " measured " << modules << " modules per side; " << DescribeCase(c);
    }
}

// The last symbol built, as zelQrEncoder_Pixel reports it, with a light quiet zone.
GreyImage RenderSymbol() {
    const int size = zelQrEncoder_SymbolSize();
    return RenderModules(size, size, PIXELS_PER_MODULE, QUIET_ZONE_MODULES,
                         [](int x, int y) { return zelQrEncoder_Pixel(x, y) != 0; });
}

}  // namespace

int ExpectReadBack(const SymbolCase& c) {
    // No length is passed, so the case's text must not contain a NUL.
    if (zelQrEncoder_Encode(c.level, c.version, c.allowGrowth, c.mask, c.text.c_str()) != 0) {
        ADD_FAILURE() << "encode failed; " << DescribeCase(c);
        return 0;
    }
    const int version = zelQrEncoder_Version();
    EXPECT_EQ(zelQrEncoder_SymbolSize(), 4 * version + 17) << DescribeCase(c);
    EXPECT_EQ(zelQrEncoder_ErrorCorrectionLevel(), c.level) << DescribeCase(c);
    if (c.mask >= 0) {
        EXPECT_EQ(zelQrEncoder_Masking(), c.mask) << DescribeCase(c);
    } else {
        // With mask -1 the encoder chooses, and any of the eight masks will do.
        EXPECT_TRUE(zelQrEncoder_Masking() >= 0 && zelQrEncoder_Masking() <= 7) << DescribeCase(c);
    }
    if (c.version != 0) {
        EXPECT_GE(version, c.version) << DescribeCase(c);
        if (c.allowGrowth == 0) {
            EXPECT_EQ(version, c.version) << DescribeCase(c);
        }
    }

    const GreyImage image = RenderSymbol();
    ExpectReader("zxing-cpp", ReadWithZxing(image), c);
    ExpectReader("ZBar", ReadWithZbar(image), c);
    // Counts symbols shown to both readers, even misread ones; a failed encode returns before
    // this.
    ++symbolsReadBack;
    return version;
}

int SymbolsReadBack() { return symbolsReadBack; }

}  // namespace zel::test
