// The extension's symbols read back by zxing-cpp and ZBar: UTF-8 text kept out of Kanji reads as
// typed, in every script; binary data with NUL bytes reads back byte for byte; and with the UTF-8
// designator ZBar, which guesses otherwise, shows the text as typed too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QrEncoderDll.h"
#include "readers/qr_readers.h"

namespace {

using zel::test::ReadBack;
using zel::test::ReadOptions;

// The last symbol through the whole-symbol read, with the quiet zone readers need.
zel::test::GreyImage RenderCopiedSymbol() {
    static std::vector<uint8_t> rows(177 * 177);
    const int size = zelQrEncoder_SymbolSize();
    EXPECT_EQ(zelQrEncoder_CopyPixels(rows.data(), static_cast<int32_t>(rows.size())), size * size);
    return zel::test::RenderModules(size, size, zel::test::PIXELS_PER_MODULE, zel::test::QUIET_ZONE_MODULES,
                                    [size](int x, int y) { return rows[static_cast<size_t>(y * size + x)] != 0; });
}

struct Phrase {
    const char* script;
    std::string text;
};

// Phrases of many scripts, among them the ones the six functions cannot encode as typed: their
// UTF-8 bytes hold pairs that read as Shift JIS Kanji.
const Phrase Phrases[] = {
    {"Chinese", "这是我的电话号码：13800138000"},
    {"Chinese", "学而时习之，不亦说乎？有朋自远方来，不亦乐乎？"},
    {"Korean", "비밀번호는 다음과 같습니다"},
    {"Japanese with emoji", "こんにちは、世界！🌏 東京タワー"},
    {"emoji", "😀🎉👍🚀❤️🔥✓✔✗"},
    {"Cyrillic", "Съешь же ещё этих мягких французских булок"},
    {"Greek", "Καλημέρα κόσμε, ξεσκεπάζω την ψυχοφθόρα βδελυγμία"},
    {"Arabic", "مرحبا بالعالم ١٢٣"},
    {"Thai", "สวัสดีครับ ยินดีต้อนรับ"},
    {"Latin with accents", "Grüße aus Köln, señor Ñúñez, ça va? Ábaco"},
    {"mixed", "Order 12345: 東京 → Paris, €99.50, Ω, 😀"},
};

struct Reading {
    int32_t options;
    bool designator;
};

TEST(ExtensionReadBack, ZxingReadsUtf8TextAsTypedInEveryScript) {
    for (const Reading reading : {Reading{ZELQR_NO_KANJI, false}, Reading{ZELQR_UTF8_ECI, true}})
        for (const Phrase& phrase : Phrases)
            for (int32_t level : {0, 3}) {
                SCOPED_TRACE(testing::Message() << phrase.script << " \"" << phrase.text << "\", options "
                                                << reading.options << ", level " << level);
                ASSERT_EQ(zelQrEncoder_EncodeBytes(level, 0, 1, -1, phrase.text.data(),
                                                   static_cast<int32_t>(phrase.text.size()), reading.options),
                          0);
                const zel::test::GreyImage image = RenderCopiedSymbol();
                const ReadBack text = zel::test::ReadWithZxing(image, ReadOptions{.text = true});
                ASSERT_EQ(text.symbolCount, 1);
                EXPECT_EQ(text.content, phrase.text);
                EXPECT_EQ(text.eci, reading.designator);
                // The bytes the symbol carries are the text's, with or without the designator.
                EXPECT_EQ(zel::test::ReadWithZxing(image).content, phrase.text);
            }
}

// Binary data: every byte value, NUL bytes among them, where the six functions stop at the first
// NUL and read byte pairs as Kanji. Digits and capitals may take their shorter segments.
TEST(ExtensionReadBack, BothReadersReturnBinaryDataByteForByte) {
    std::string everyByte;
    for (int b = 0; b < 256; ++b) everyByte += static_cast<char>(b);
    const std::string blobs[] = {
        std::string("\0", 1),
        std::string("\0\0\0\x88\x9F\0", 6),
        std::string("HEADER\0\x01\x02\x03"
                    "0123456789012\0\xFF\xFE",
                    24),
        everyByte,
        everyByte + std::string(300, '\0') + everyByte,
    };
    for (const std::string& blob : blobs) {
        SCOPED_TRACE(testing::Message() << blob.size() << " bytes");
        ASSERT_EQ(zelQrEncoder_EncodeBytes(1, 0, 1, -1, blob.data(), static_cast<int32_t>(blob.size()), ZELQR_NO_KANJI),
                  0);
        const zel::test::GreyImage image = RenderCopiedSymbol();
        const ReadBack zxing = zel::test::ReadWithZxing(image);
        const ReadBack zbar = zel::test::ReadWithZbar(image);
        ASSERT_EQ(zxing.symbolCount, 1);
        ASSERT_EQ(zbar.symbolCount, 1);
        EXPECT_EQ(zxing.content, blob);
        EXPECT_EQ(zbar.content, blob);
    }
}

// ZBar guesses the character set of bytes without a designator, and takes UTF-8 accents and the
// euro sign for other characters; after the designator it shows them as typed.
TEST(ExtensionReadBack, ZbarReadsTextAfterTheDesignatorAsTyped) {
    const std::string phrases[] = {"Grüße aus Köln",     "Καλημέρα κόσμε",  "Preis: 12,50 €",
                                   "Ábaco, señor Ñúñez", "こんにちは 世界", "€"};
    for (const std::string& phrase : phrases) {
        SCOPED_TRACE(phrase);
        ASSERT_EQ(
            zelQrEncoder_EncodeBytes(1, 0, 1, -1, phrase.data(), static_cast<int32_t>(phrase.size()), ZELQR_UTF8_ECI),
            0);
        const ReadBack read = zel::test::ReadWithZbar(RenderCopiedSymbol(), ReadOptions{.text = true});
        ASSERT_EQ(read.symbolCount, 1);
        EXPECT_EQ(read.content, phrase);
    }
}

}  // namespace
