// Text typed in a UTF-8 terminal reads back in both readers as the characters that were typed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "png_reading.h"
#include "readers/qr_readers.h"
#include "tool_runner.h"

namespace {

using zeltest::GreyImage;

constexpr const char* WARNING_REASON =
    " has no Shift JIS form that QR readers show as typed, so the text goes as UTF-8; its bytes hold pairs that "
    "readers take as Kanji, so readers may show other characters\n";

struct Phrase {
    const char* name;
    std::string text;
    std::string lacking;  // the character named in the warning, or empty when none is due
};

// Every phrase but the last three has a Shift JIS form; those three hold Kanji-like UTF-8 pairs.
std::vector<Phrase> Phrases() {
    return {
        {"kana", "こんにちは", ""},
        {"kanji", "日本語の文字", ""},
        {"mixed", "ABC 東京タワー 333m", ""},
        {"full-width digits", "０１２３４５６７８９", ""},
        {"half-width katakana", "ｺﾝﾆﾁﾊ", ""},
        {"greek", "ΑΒΓΔ αβγδ", ""},
        {"cyrillic", "Привет, мир", ""},
        {"wave dash", "10〜20 km", ""},
        {"hangul", "안녕하세요", "'안' (U+C548)"},
        {"emoji", "ok 😀", "'😀' (U+1F600)"},
        {"full-width tilde", "約１０００円～", "'～' (U+FF5E)"},
    };
}

struct Reading {
    std::string zxing, zbar, err;
};

// One run with the phrase as the argument, one with it on standard input.
std::vector<Reading> ReadBack(const std::string& text, const std::vector<std::string>& options = {}) {
    zeltest::ScratchDirectory scratch;
    const std::string path = scratch.path + "/symbol.png";
    std::vector<Reading> readings;
    for (const bool fromStdin : {false, true}) {
        std::vector<std::string> arguments = options;
        arguments.insert(arguments.end(), {"-o", path, fromStdin ? "-" : text});
        const zeltest::RunResult run = zeltest::RunZelqr(arguments, fromStdin ? text : "");
        EXPECT_EQ(run.status, 0) << run.err;
        GreyImage image;
        EXPECT_TRUE(zeltest::DecodePngGrey(zeltest::ReadFile(path), image));
        const zeltest::ReadBack zxing = zeltest::ReadWithZxing(image, {.text = true, .tryHarder = true});
        const zeltest::ReadBack zbar = zeltest::ReadWithZbar(image, {.text = true});
        EXPECT_NE(zxing.symbolCount, 0);
        EXPECT_NE(zbar.symbolCount, 0);
        readings.push_back({zxing.content, zbar.content, run.err});
    }
    return readings;
}

TEST(TypedText, ReadsBackAsTypedOrTheRunWarns) {
    for (const Phrase& phrase : Phrases()) {
        for (const Reading& reading : ReadBack(phrase.text)) {
            if (!phrase.lacking.empty()) {
                EXPECT_EQ(reading.err, "zelqr: warning: " + phrase.lacking + WARNING_REASON) << phrase.name;
                continue;
            }
            EXPECT_EQ(reading.err, "") << phrase.name;
            EXPECT_EQ(reading.zxing, phrase.text) << phrase.name << " (zxing)";
            EXPECT_EQ(reading.zbar, phrase.text) << phrase.name << " (zbar)";
        }
    }
}

// The failure this option exists for: the UTF-8 bytes of kana, taken as Kanji, read as other characters.
TEST(TypedText, BytesEncodingPassesUtf8AsItIsWithoutAWarning) {
    for (const Reading& reading : ReadBack("こんにちは", {"-e", "bytes"})) {
        EXPECT_EQ(reading.err, "");
        EXPECT_EQ(reading.zxing, "縺薙ｓ縺ｫ縺｡縺ｯ");
        EXPECT_EQ(reading.zbar, "縺薙ｓ縺ｫ縺｡縺ｯ");
    }
}

TEST(TypedText, ShiftJisTextIsTakenAsItIs) {
    const std::string shiftJis = "\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd";
    for (const std::vector<std::string>& options : {std::vector<std::string>{"-e", "sjis"}, {}}) {
        zeltest::ScratchDirectory scratch;
        std::vector<std::string> arguments = options;
        arguments.insert(arguments.end(), {"-o", scratch.path + "/s.png"});
        const zeltest::RunResult run = zeltest::RunZelqr(arguments, shiftJis);
        EXPECT_EQ(run.err, "");
        GreyImage image;
        ASSERT_TRUE(zeltest::DecodePngGrey(zeltest::ReadFile(scratch.path + "/s.png"), image));
        const zeltest::ReadBack bytes = zeltest::ReadWithZxing(image, {.tryHarder = true});
        ASSERT_NE(bytes.symbolCount, 0);
        EXPECT_EQ(bytes.content, shiftJis);
        const zeltest::ReadBack text = zeltest::ReadWithZbar(image, {.text = true});
        ASSERT_NE(text.symbolCount, 0);
        EXPECT_EQ(text.content, "こんにちは");
    }
}

}  // namespace
