// The extension of the C interface: zelQrEncoder_EncodeBytes against zelQrEncoder_Encode and the
// plain encoder, and zelQrEncoder_CopyPixels against zelQrEncoder_Pixel.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "QrEncoderDll.h"
#include "data/bit_stream.h"
#include "interface/encode_driver.h"
#include "interface/encoder_state.h"
#include "reference/encode_driver.h"
#include "support/previous_symbol.h"
#include "support/state_reset.h"
#include "version_table.h"

namespace zel {
namespace {

using zel::test::ExpectPreviousSymbolKept;
using zel::test::PlantPreviousSymbol;

int32_t Length(const std::string& bytes) { return static_cast<int32_t>(bytes.size()); }

// What the queries report of the last call, with the whole symbol read cell by cell.
struct Reported {
    int32_t result, level, mask, version, size;
    std::vector<int32_t> cells;
    bool operator==(const Reported&) const = default;
};

Reported Report(int32_t result) {
    Reported r{result,
               zelQrEncoder_ErrorCorrectionLevel(),
               zelQrEncoder_Masking(),
               zelQrEncoder_Version(),
               zelQrEncoder_SymbolSize(),
               {}};
    for (int32_t y = 0; y < r.size; ++y)
        for (int32_t x = 0; x < r.size; ++x) r.cells.push_back(zelQrEncoder_Pixel(x, y));
    return r;
}

// Each test starts from a freshly loaded library and leaves one behind, so that no symbol of its
// own lies outside what the next test's first symbol clears.
class FreshState : public testing::Test {
  protected:
    void SetUp() override { zel::test::ResetEncoderState(); }
    void TearDown() override { zel::test::ResetEncoderState(); }
};

class EncodeBytes : public FreshState {};
class CopyPixels : public FreshState {};

TEST_F(EncodeBytes, FailsOnWhatItCannotTakeAndRecordsLevelAndMask) {
    struct Call {
        const char* why;
        int32_t level, version, mask;
        const char* bytes;
        int32_t length, options;
    };
    static const std::vector<char> digits(TEXT_LENGTH_LIMIT + 1, '1');
    const Call calls[] = {
        {"null bytes", 1, 0, 3, nullptr, 5, 1},
        {"length 0", 2, 0, -1, "HELLO", 0, 0},
        {"negative length", 3, 0, 7, "HELLO", -1, 1},
        {"the most negative length", 0, 0, 0, "HELLO", INT_MIN, 2},
        {"one byte past the longest text", 0, 40, -1, digits.data(), TEXT_LENGTH_LIMIT + 1, 1},
        {"the largest length", 0, 0, -1, digits.data(), INT_MAX, 0},
        {"an unknown option", 1, 0, -1, "HELLO", 5, 4},
        {"a known and an unknown option", 1, 0, -1, "HELLO", 5, ZELQR_NO_KANJI | 8},
        {"negative options", 1, 0, -1, "HELLO", 5, -1},
        {"the top option bit", 1, 0, -1, "HELLO", 5, INT_MIN},
        {"level out of range", 4, 0, -1, "HELLO", 5, 1},
        {"version out of range", 0, 41, -1, "HELLO", 5, 2},
        {"mask out of range", 0, 0, 8, "HELLO", 5, 0},
        {"too long for the version, no growth", 3, 1, -1, digits.data(), 100, 1},
        // The longest text fills version 40 at level L to the bit; the designator does not fit too.
        {"the longest text after the designator", 0, 0, -1, digits.data(), TEXT_LENGTH_LIMIT, ZELQR_UTF8_ECI},
    };
    for (const Call& c : calls) {
        SCOPED_TRACE(c.why);
        zel::test::ResetEncoderState();
        PlantPreviousSymbol();
        EXPECT_EQ(zelQrEncoder_EncodeBytes(c.level, c.version, 0, c.mask, c.bytes, c.length, c.options), 1);
        EXPECT_EQ(zelQrEncoder_ErrorCorrectionLevel(), c.level);
        EXPECT_EQ(zelQrEncoder_Masking(), c.mask);
        ExpectPreviousSymbolKept();
    }
    // The ends of the ranges build.
    for (int32_t options : {0, ZELQR_NO_KANJI, ZELQR_UTF8_ECI, ZELQR_NO_KANJI | ZELQR_UTF8_ECI}) {
        ASSERT_EQ(zelQrEncoder_EncodeBytes(0, 0, 0, -1, digits.data(), TEXT_LENGTH_LIMIT - 4, options), 0);
        EXPECT_EQ(zelQrEncoder_Version(), 40);
        ASSERT_EQ(zelQrEncoder_EncodeBytes(3, 1, 0, 7, "1", 1, options), 0);
        EXPECT_EQ(zelQrEncoder_Version(), 1);
    }
}

// Options 0 read the bytes as zelQrEncoder_Encode reads a text, Kanji and all.
TEST_F(EncodeBytes, WithoutOptionsBuildsWhatEncodeBuilds) {
    const std::string texts[] = {"HELLO WORLD",
                                 "01234567",
                                 "\x93\xFA\x96\x7B\x8C\xEA",
                                 "a123456b\x93\x5F\xE4\xAA",
                                 std::string(2300, 'x'),
                                 "\xE3\x81\x93\xE3\x82\x93"};
    for (const std::string& text : texts)
        for (int32_t mask : {-1, 4}) {
            SCOPED_TRACE(testing::Message() << text.size() << " bytes, mask " << mask);
            const Reported encoded = Report(zelQrEncoder_Encode(1, 0, 1, mask, text.c_str()));
            ASSERT_EQ(encoded.result, 0);
            zel::test::ResetEncoderState();
            EXPECT_EQ(Report(zelQrEncoder_EncodeBytes(1, 0, 1, mask, text.data(), Length(text), 0)), encoded);
        }
}

// Without Kanji, text with Shift JIS pairs takes byte segments, never smaller than its Kanji; the
// designator costs twelve bits more, which move a text at a version's edge one version up.
TEST_F(EncodeBytes, ReadsTheOptionsAsTheyAreDefined) {
    const std::string kanji = "\x93\xFA\x96\x7B\x8C\xEA\x93\xFA\x96\x7B\x8C\xEA\x93\xFA\x96\x7B\x8C\xEA";
    ASSERT_EQ(zelQrEncoder_EncodeBytes(0, 0, 0, -1, kanji.data(), Length(kanji), 0), 0);
    const Reported withKanji = Report(0);
    ASSERT_EQ(zelQrEncoder_EncodeBytes(0, 0, 0, -1, kanji.data(), Length(kanji), ZELQR_NO_KANJI), 0);
    const Reported bytes = Report(0);
    EXPECT_EQ(withKanji.version, 1);  // 9 Kanji characters: 4 + 8 + 117 bits of 152
    EXPECT_EQ(bytes.version, 2);      // 18 bytes: 4 + 8 + 144 bits
    // 17 bytes fill version 1 at level L (4 + 8 + 136 of 152 bits); the designator does not fit.
    const std::string seventeen(17, 'a');
    ASSERT_EQ(zelQrEncoder_EncodeBytes(0, 0, 0, -1, seventeen.data(), 17, ZELQR_NO_KANJI), 0);
    EXPECT_EQ(zelQrEncoder_Version(), 1);
    ASSERT_EQ(zelQrEncoder_EncodeBytes(0, 0, 0, -1, seventeen.data(), 17, ZELQR_UTF8_ECI), 0);
    EXPECT_EQ(zelQrEncoder_Version(), 2);
    // The designator implies no Kanji: either bit with it gives the same symbol.
    ASSERT_EQ(zelQrEncoder_EncodeBytes(0, 0, 0, -1, kanji.data(), Length(kanji), ZELQR_UTF8_ECI), 0);
    const Reported designated = Report(0);
    ASSERT_EQ(zelQrEncoder_EncodeBytes(0, 0, 0, -1, kanji.data(), Length(kanji), ZELQR_UTF8_ECI | ZELQR_NO_KANJI), 0);
    EXPECT_EQ(Report(0), designated);
    EXPECT_NE(designated.cells, bytes.cells);
}

reference::EncoderState plain;

// One call through the library and the plain encoder, each after the calls before it; whether the
// library built a symbol.
bool ExpectSameAsPlainEncoder(int32_t level, int32_t version, int32_t growth, int32_t mask, const std::string& bytes,
                              int32_t length, int32_t options) {
    SCOPED_TRACE(testing::Message() << "level " << level << " version " << version << " growth " << growth << " mask "
                                    << mask << " options " << options << ", " << length << " of " << bytes.size()
                                    << " bytes");
    const bool built = EncodeBytesSymbol(level, version, growth, mask, bytes.data(), length, options);
    EXPECT_EQ(built, reference::EncodeBytes(plain, level, version, growth, mask, bytes.data(), length, options));
    const EncoderState& state = encoderState;
    EXPECT_EQ(state.level, plain.level);
    EXPECT_EQ(state.mask, plain.mask);
    EXPECT_EQ(state.version, plain.version);
    EXPECT_EQ(state.symbolSize, plain.symbolSize);
    if (built && state.version == plain.version) {
        const auto dataCount = static_cast<size_t>(VersionTable[state.version].dataCodewordCount[level]);
        EXPECT_EQ(std::memcmp(state.dataBits.bytes, plain.dataBits.bytes, dataCount), 0);
    }
    EXPECT_EQ(std::memcmp(state.matrix, plain.matrix, sizeof plain.matrix), 0);
    return built;
}

TEST_F(EncodeBytes, BuildsWhatThePlainEncoderBuilds) {
    std::mt19937 random(34);
    plain = {};
    const std::string pieces[] = {"0123",
                                  "HELLO ",
                                  "\x93\xFA\x96\x7B",
                                  "\xE3\x81\x93\xE3\x82\x93",
                                  "\xF0\x9F\x98\x80",
                                  std::string("\0\0\x01", 3),
                                  "Gr\xC3\xBC\xC3\x9F\x65",
                                  "abc"};
    int32_t built = 0;
    for (int32_t round = 0; round < 200; ++round) {
        std::string bytes;
        const int32_t pieceCount = 1 + int32_t(random() % (round % 10 == 0 ? 1200 : 30));
        for (int32_t p = 0; p < pieceCount; ++p) bytes += pieces[random() % std::size(pieces)];
        const int32_t length = round % 7 == 0 ? int32_t(random() % (bytes.size() + 2)) - 1 : Length(bytes);
        const int32_t options = round % 13 == 0 ? int32_t(random()) : int32_t(random() % 4);
        const int32_t level = int32_t(random() % 5), version = int32_t(random() % 3 == 0 ? random() % 42 : 0);
        const int32_t mask = int32_t(random() % 10) - 1;
        built += ExpectSameAsPlainEncoder(level, version, int32_t(random() % 2), mask, bytes,
                                          std::min(length, Length(bytes)), options);
        if (HasFailure()) return;
    }
    EXPECT_GT(built, 100);
}

TEST_F(CopyPixels, GivesEveryModuleRowByRowAsPixelReadsIt) {
    static uint8_t rows[MATRIX_SIZE * MATRIX_SIZE + 16];
    // Every version once: sizes of every remainder of eight, larger and smaller than the one before.
    for (int32_t version : {40, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 17, 26, 27, 33, 39, 38, 37, 36, 2}) {
        SCOPED_TRACE(version);
        ASSERT_EQ(zelQrEncoder_EncodeBytes(1, version, 0, -1, "EXTENSION", 9, ZELQR_NO_KANJI), 0);
        const int32_t size = zelQrEncoder_SymbolSize();
        std::memset(rows, 0xA5, sizeof rows);
        ASSERT_EQ(zelQrEncoder_CopyPixels(rows, size * size), size * size);
        for (int32_t y = 0; y < size; ++y)
            for (int32_t x = 0; x < size; ++x) ASSERT_EQ(rows[y * size + x], zelQrEncoder_Pixel(x, y)) << x << "," << y;
        for (size_t i = size_t(size * size); i < sizeof rows; ++i) ASSERT_EQ(rows[i], 0xA5) << "byte " << i;
    }
}

TEST_F(CopyPixels, WritesNothingIntoABufferTooSmallOrNull) {
    static uint8_t rows[MATRIX_SIZE * MATRIX_SIZE];
    EXPECT_EQ(zelQrEncoder_CopyPixels(rows, int32_t(sizeof rows)), 0);  // no symbol yet
    ASSERT_EQ(zelQrEncoder_EncodeBytes(2, 3, 0, -1, "HELLO", 5, 0), 0);
    const int32_t cells = 29 * 29;
    std::memset(rows, 0xA5, sizeof rows);
    for (int32_t capacity : {cells - 1, 1, 0, -1, INT_MIN}) {
        EXPECT_EQ(zelQrEncoder_CopyPixels(rows, capacity), 0) << capacity;
        for (uint8_t b : rows) ASSERT_EQ(b, 0xA5);
    }
    EXPECT_EQ(zelQrEncoder_CopyPixels(nullptr, int32_t(sizeof rows)), 0);
    EXPECT_EQ(zelQrEncoder_CopyPixels(rows, INT_MAX), cells);
    // A failed encode keeps the symbol, and the copy still gives it.
    EXPECT_EQ(zelQrEncoder_EncodeBytes(2, 3, 0, -1, "HELLO", 5, 16), 1);
    EXPECT_EQ(zelQrEncoder_CopyPixels(rows, cells), cells);
}

}  // namespace
}  // namespace zel
