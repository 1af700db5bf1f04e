/*
 * Calls the exported C functions directly and checks what the queries report after loading, after
 * rejected calls and after successful ones. All of them work on one process-wide encoder state, so
 * what a call leaves behind is visible to the next call and to the next test. Rejections are
 * checked against a planted symbol that must survive them, while the level and mask of the failed
 * call are still recorded. The last test writes into that state itself, to probe the bounds of
 * pixel reads apart from encoding.
 */
#include "QrEncoderDll.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "data/bit_stream.h"
#include "interface/encoder_state.h"
#include "support/previous_symbol.h"

namespace zel {
namespace {

// A failed ASSERT returns from this helper only, and the calling test goes on.
void ExpectEveryCellReads(int32_t value) {
    for (int x = 0; x < MATRIX_SIZE; ++x)
        for (int y = 0; y < MATRIX_SIZE; ++y) ASSERT_EQ(zelQrEncoder_Pixel(x, y), value) << x << "," << y;
}

using zel::test::ExpectPreviousSymbolKept;
using zel::test::PlantPreviousSymbol;

// Nothing is reset here, so the zeros hold only if no earlier test in the same process has encoded
// or planted a symbol.
TEST(ExportedInterface, EverythingReadsZeroRightAfterLoading) {
    EXPECT_EQ(zelQrEncoder_SymbolSize(), 0);
    EXPECT_EQ(zelQrEncoder_ErrorCorrectionLevel(), 0);
    EXPECT_EQ(zelQrEncoder_Version(), 0);
    EXPECT_EQ(zelQrEncoder_Masking(), 0);
    ExpectEveryCellReads(0);
}

TEST(ExportedInterface, EmptyOrNullTextFailsButRecordsLevelAndMask) {
    PlantPreviousSymbol();
    EXPECT_EQ(zelQrEncoder_Encode(3, 0, 1, -1, ""), 1);
    EXPECT_EQ(zelQrEncoder_ErrorCorrectionLevel(), 3);
    EXPECT_EQ(zelQrEncoder_Masking(), -1);
    ExpectPreviousSymbolKept();

    // Level and mask differ from the first call, so values left over from it cannot pass.
    EXPECT_EQ(zelQrEncoder_Encode(2, 5, 0, 6, nullptr), 1);
    EXPECT_EQ(zelQrEncoder_ErrorCorrectionLevel(), 2);
    EXPECT_EQ(zelQrEncoder_Masking(), 6);
    ExpectPreviousSymbolKept();
}

struct OutOfRangeCall {
    int32_t level, version, mask;
};

TEST(ExportedInterface, OutOfRangeArgumentsFailAfterRecordingLevelAndMask) {
    // Each row has exactly one argument out of range, so no other argument can be the cause of its
    // failure.
    const OutOfRangeCall calls[] = {
        {4, 0, 0},  {-1, 0, 0},      {INT_MAX, 0, -1}, {INT_MIN, 1, 7}, {0, 41, 0},
        {1, -1, 0}, {2, INT_MIN, 0}, {0, 0, 8},        {3, 0, -2},      {0, 40, INT_MIN},
    };
    // Planted once for all rows: a row that damaged the symbol would fail its own check.
    PlantPreviousSymbol();
    for (const OutOfRangeCall& c : calls) {
        SCOPED_TRACE(testing::Message() << c.level << " " << c.version << " " << c.mask);
        EXPECT_EQ(zelQrEncoder_Encode(c.level, c.version, 1, c.mask, "HELLO"), 1);
        EXPECT_EQ(zelQrEncoder_ErrorCorrectionLevel(), c.level);
        EXPECT_EQ(zelQrEncoder_Masking(), c.mask);
        ExpectPreviousSymbolKept();
    }
}

// One digit past the longest text any symbol holds fails whatever follows; so does a text that
// has no NUL within that length, which the call must not read beyond.
TEST(ExportedInterface, TextsLongerThanAnySymbolHoldsFail) {
    PlantPreviousSymbol();
    const std::vector<char> unterminated(TEXT_LENGTH_LIMIT + 1, '1');
    EXPECT_EQ(zelQrEncoder_Encode(0, 0, 1, -1, unterminated.data()), 1);
    ExpectPreviousSymbolKept();
    std::vector<char> oneTooMany(unterminated);
    oneTooMany.push_back('\0');
    EXPECT_EQ(zelQrEncoder_Encode(0, 40, 1, -1, oneTooMany.data()), 1);
    ExpectPreviousSymbolKept();
    // Static because 4 MiB could overflow the stack.
    static char huge[4 << 20];
    for (char& c : huge) c = '1';
    huge[sizeof huge - 1] = '\0';
    EXPECT_EQ(zelQrEncoder_Encode(0, 0, 1, -1, huge), 1);
    ExpectPreviousSymbolKept();
}

// The first and the last value of every range build a symbol, so the rejections above sit
// exactly at the ends of the ranges; the longest text any symbol holds is not too long.
TEST(ExportedInterface, ArgumentsAtTheEndsOfTheirRangesAreAccepted) {
    struct Call {
        int32_t level, version, mask;
    };
    // Growth is off in these calls, so a requested version must come back unchanged. Version 0
    // asks for the smallest fit, which is 1 for HELLO.
    const Call calls[] = {{0, 0, -1}, {3, 40, 7}, {0, 40, 0}, {3, 1, -1}};
    for (const Call& c : calls) {
        SCOPED_TRACE(testing::Message() << c.level << " " << c.version << " " << c.mask);
        ASSERT_EQ(zelQrEncoder_Encode(c.level, c.version, 0, c.mask, "HELLO"), 0);
        EXPECT_EQ(zelQrEncoder_ErrorCorrectionLevel(), c.level);
        EXPECT_EQ(zelQrEncoder_Version(), c.version == 0 ? 1 : c.version);
        if (c.mask >= 0) {
            EXPECT_EQ(zelQrEncoder_Masking(), c.mask);
        } else {
            // A request of -1 is replaced by the mask the encoder chose once a symbol is built;
            // after a failure it would still read -1.
            EXPECT_GE(zelQrEncoder_Masking(), 0);
            EXPECT_LE(zelQrEncoder_Masking(), 7);
        }
    }
    std::vector<char> longest(TEXT_LENGTH_LIMIT, '1');
    longest.push_back('\0');
    // The digits fill version 40 at level L to the last bit: 4 mode bits, 14 count bits and 2363
    // groups of three digits at 10 bits make 23648 bits, or 2956 codewords.
    ASSERT_EQ(zelQrEncoder_Encode(0, 0, 0, -1, longest.data()), 0);
    EXPECT_EQ(zelQrEncoder_Version(), 40);
}

// Symbols of every size in turn, smaller and larger than the one before: each leaves every cell
// outside it reading 0 and every cell inside reading 0 or 1.
TEST(ExportedInterface, EveryCellOutsideTheLatestSymbolReadsZero) {
    // The order matters: 40 to 1 leaves the largest area to clear, 1 to 27 grows again, and the
    // final pair repeats a size.
    for (int32_t version : {40, 1, 27, 26, 2, 40, 7, 6, 1, 1}) {
        SCOPED_TRACE(version);
        ASSERT_EQ(zelQrEncoder_Encode(0, version, 0, -1, "QR CODE"), 0);
        const int32_t size = zelQrEncoder_SymbolSize();
        ASSERT_EQ(size, 4 * version + 17);
        for (int32_t x = 0; x < 177; ++x)
            for (int32_t y = 0; y < 177; ++y) {
                const int32_t pixel = zelQrEncoder_Pixel(x, y);
                const bool inside = x < size && y < size;
                ASSERT_TRUE(pixel == 0 || (inside && pixel == 1)) << x << "," << y << ": " << pixel;
            }
    }
}

TEST(ExportedInterface, PixelOutsideTheMatrixReadsZero) {
    // Set directly, without encoding. The corners hold 1 so that an index clamped to the edge
    // would read 1 and fail; clamping (177, 177), for example, would give (176, 176).
    encoderState.matrix[0][0] = 1;
    encoderState.matrix[176][176] = 1;
    encoderState.matrix[176][0] = 1;
    // This cell reads 1 whatever the current symbol size, so the bound is the matrix and not the
    // symbol. Cells outside a smaller symbol therefore read 0 only because encoding clears them.
    EXPECT_EQ(zelQrEncoder_Pixel(176, 176), 1);
    const int32_t outside[] = {-1, 177, 178, 1000, INT_MIN, INT_MAX};
    for (int32_t c : outside) {
        EXPECT_EQ(zelQrEncoder_Pixel(c, 0), 0) << c;
        EXPECT_EQ(zelQrEncoder_Pixel(0, c), 0) << c;
        EXPECT_EQ(zelQrEncoder_Pixel(c, c), 0) << c;
        EXPECT_EQ(zelQrEncoder_Pixel(176, c), 0) << c;
    }
}

}  // namespace
}  // namespace zel
