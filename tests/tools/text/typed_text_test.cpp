// Text typed in a UTF-8 terminal reads back in both readers as the characters that were typed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "png_reading.h"
#include "readers/qr_readers.h"
#include "tool_runner.h"

namespace {

using zel::test::GreyImage;

struct Phrase {
    const char* name;
    std::string text;
};

// The first eight have a Shift JIS form; the others stay UTF-8, and the library's segments of
// them hold no Kanji segment, although their bytes hold Kanji-like pairs.
std::vector<Phrase> Phrases() {
    return {
        {"kana", "こんにちは"},
        {"kanji", "日本語の文字"},
        {"mixed", "ABC 東京タワー 333m"},
        {"full-width digits", "０１２３４５６７８９"},
        {"half-width katakana", "ｺﾝﾆﾁﾊ"},
        {"greek", "ΑΒΓΔ αβγδ"},
        {"cyrillic", "Привет, мир"},
        {"wave dash", "10〜20 km"},
        {"hangul", "안녕하세요"},
        {"hangul with a space", "한국어 텍스트"},
        {"emoji", "ok 😀"},
        {"emoji alone", "😀"},
        {"full-width tilde", "約１０００円～"},
    };
}

struct Reading {
    std::string zxing, zbar, err;
};

// One run with the phrase as the argument, one with it on standard input.
std::vector<Reading> ReadBack(const std::string& text, const std::vector<std::string>& options = {}) {
    zel::test::ScratchDirectory scratch;
    const std::string path = scratch.path + "/symbol.png";
    std::vector<Reading> readings;
    for (const bool fromStdin : {false, true}) {
        std::vector<std::string> arguments = options;
        arguments.insert(arguments.end(), {"-o", path, fromStdin ? "-" : text});
        const zel::test::RunResult run = zel::test::RunZelqr(arguments, fromStdin ? text : "");
        EXPECT_EQ(run.status, 0) << run.err;
        GreyImage image;
        EXPECT_TRUE(zel::test::DecodePngGrey(zel::test::ReadFile(path), image));
        const zel::test::ReadBack zxing = zel::test::ReadWithZxing(image, {.text = true, .tryHarder = true});
        const zel::test::ReadBack zbar = zel::test::ReadWithZbar(image, {.text = true});
        EXPECT_NE(zxing.symbolCount, 0);
        EXPECT_NE(zbar.symbolCount, 0);
        readings.push_back({zxing.content, zbar.content, run.err});
    }
    return readings;
}

TEST(TypedText, ReadsBackAsTyped) {
    for (const Phrase& phrase : Phrases()) {
        for (const Reading& reading : ReadBack(phrase.text)) {
            EXPECT_EQ(reading.err, "") << phrase.name;
            EXPECT_EQ(reading.zxing, phrase.text) << phrase.name << " (zxing)";
            EXPECT_EQ(reading.zbar, phrase.text) << phrase.name << " (zbar)";
        }
    }
}

// ZBar guesses the character set of a byte segment and takes these UTF-8 bytes for Shift JIS
// half-width katakana; zxing-cpp reads UTF-8 byte segments as UTF-8. No Kanji segment, no warning.
TEST(TypedText, AccentedLatinGoesAsUtf8WithoutAWarning) {
    for (const Reading& reading : ReadBack("Grüße aus Köln")) {
        EXPECT_EQ(reading.err, "");
        EXPECT_EQ(reading.zxing, "Grüße aus Köln");
    }
}

// UTF-8 kept for want of one character's Shift JIS form, where the library would take some of
// its bytes as Kanji: readers would show other characters, so no symbol is made unless the bytes
// are asked for as they are.
TEST(TypedText, Utf8ThatWouldGetAKanjiSegmentIsRefused) {
    struct Refusal {
        const char* name;
        std::string text;
        std::string character;  // as the message names it
    };
    const Refusal refusals[] = {
        {"kanji and an emoji", "今日はいい天気ですね😀", "'😀' (U+1F600)"},
        {"em dash before kana", "—あ", "'—' (U+2014)"},
        {"kana and a circled digit", "こんにちは①", "'①' (U+2460)"},
        {"kana and hangul", "こんにちは한", "'한' (U+D55C)"},
    };
    for (const Refusal& refusal : refusals) {
        zel::test::ScratchDirectory scratch;
        const std::string path = scratch.path + "/m.png";
        for (const bool fromStdin : {false, true}) {
            const zel::test::RunResult run =
                zel::test::RunZelqr({"-o", path, fromStdin ? "-" : refusal.text}, fromStdin ? refusal.text : "");
            EXPECT_EQ(run.status, 1) << refusal.name;
            EXPECT_EQ(run.err.rfind("zelqr: no symbol made: " + refusal.character + " has no Shift JIS form", 0), 0u)
                << run.err;
            EXPECT_NE(run.err.find("readers would show as other characters"), std::string::npos) << run.err;
            EXPECT_NE(run.err.find("--encoding bytes"), std::string::npos) << run.err;
            EXPECT_TRUE(scratch.Entries().empty()) << refusal.name;
        }
        const zel::test::RunResult bytes = zel::test::RunZelqr({"-e", "bytes", "-o", path, refusal.text});
        EXPECT_EQ(bytes.status, 0) << bytes.err;
        EXPECT_EQ(bytes.err, "");
        GreyImage image;
        EXPECT_TRUE(zel::test::DecodePngGrey(zel::test::ReadFile(path), image)) << refusal.name;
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
        zel::test::ScratchDirectory scratch;
        std::vector<std::string> arguments = options;
        arguments.insert(arguments.end(), {"-o", scratch.path + "/s.png"});
        const zel::test::RunResult run = zel::test::RunZelqr(arguments, shiftJis);
        EXPECT_EQ(run.err, "");
        GreyImage image;
        ASSERT_TRUE(zel::test::DecodePngGrey(zel::test::ReadFile(scratch.path + "/s.png"), image));
        const zel::test::ReadBack bytes = zel::test::ReadWithZxing(image, {.tryHarder = true});
        ASSERT_NE(bytes.symbolCount, 0);
        EXPECT_EQ(bytes.content, shiftJis);
        const zel::test::ReadBack text = zel::test::ReadWithZbar(image, {.text = true});
        ASSERT_NE(text.symbolCount, 0);
        EXPECT_EQ(text.content, "こんにちは");
    }
}

}  // namespace
