// Text typed in a UTF-8 terminal, in any script, reads back as the characters that were typed; -8
// data read back byte for byte.
#include <gtest/gtest.h>

#include <cstdint>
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
    bool zbarAsTyped;  // ZBar guesses the character set of UTF-8 without the designator, here wrongly where false
};

// Japanese, full-width forms, half-width katakana, Greek and Cyrillic have a Shift JIS form and go
// as Kanji; the others stay UTF-8, without Kanji segments, although their bytes hold many pairs in
// the Kanji ranges (the first ones were refused once for that).
std::vector<Phrase> Phrases() {
    return {
        {"kana", "こんにちは", true},
        {"kanji", "日本語の文字", true},
        {"mixed", "ABC 東京タワー 333m", true},
        {"full-width digits", "０１２３４５６７８９", true},
        {"half-width katakana", "ｺﾝﾆﾁﾊ", true},
        {"greek", "ΑΒΓΔ αβγδ", true},
        {"cyrillic", "Привет, мир", true},
        {"wave dash", "10〜20 km", true},
        {"chinese with digits", "这是我的电话号码：13800138000", true},
        {"chinese", "学而时习之，不亦说乎？有朋自远方来，不亦乐乎？", true},
        {"korean", "비밀번호는 다음과 같습니다", true},
        {"hangul", "안녕하세요", true},
        {"japanese with emoji", "今日はいい天気ですね😀", true},
        {"kana and a circled digit", "こんにちは①", true},
        {"kana and hangul", "こんにちは한", true},
        {"em dash before kana", "—あ", false},
        {"emoji", "😀🎉👍🚀❤️🔥🌏✨", true},
        {"check marks", "✓✔✗", true},
        {"emoji after ascii", "ok 😀", true},
        {"full-width tilde", "約１０００円～", true},
        {"arabic", "مرحبا بالعالم ١٢٣", true},
        {"thai", "สวัสดีครับ ยินดีต้อนรับ", true},
        {"latin with accents", "Grüße aus Köln, señor Ñúñez", false},
        {"mixed scripts", "Order 12345: 東京 → Paris, €99.50, Ω, 😀", true},
    };
}

struct Reading {
    std::string zxing, zbar, err;
    bool eci;  // zxing-cpp found the designator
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
        readings.push_back({zxing.content, zbar.content, run.err, zxing.eci});
    }
    return readings;
}

TEST(TypedText, EveryScriptReadsBackAsTyped) {
    for (const Phrase& phrase : Phrases()) {
        for (const Reading& reading : ReadBack(phrase.text)) {
            EXPECT_EQ(reading.err, "") << phrase.name;
            EXPECT_EQ(reading.zxing, phrase.text) << phrase.name << " (zxing)";
            EXPECT_FALSE(reading.eci) << phrase.name;
            if (phrase.zbarAsTyped) {
                EXPECT_EQ(reading.zbar, phrase.text) << phrase.name << " (zbar)";
            }
        }
    }
}

std::string Utf8(char32_t c) {
    if (c < 0x80) return {static_cast<char>(c)};
    if (c < 0x800) return {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
    if (c < 0x10000)
        return {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                static_cast<char>(0x80 | (c & 0x3F))};
    return {static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
            static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
}

// Texts of random characters from a script's block, the kind whose UTF-8 bytes so often hold
// Kanji-like pairs: each reads back as typed. The generator has a fixed seed, so every run tries
// the same texts.
TEST(TypedText, RandomTextsOfManyScriptsReadBackAsTyped) {
    struct Block {
        const char* name;
        char32_t first, last;
    };
    const Block blocks[] = {
        {"common Chinese", U'\u4E00', U'\u9FA5'}, {"Hangul", U'\uAC00', U'\uD7A3'},
        {"emoji", U'\U0001F600', U'\U0001F64F'},  {"Thai", U'\u0E01', U'\u0E2E'},
        {"Arabic", U'\u0621', U'\u064A'},
    };
    std::uint32_t state = 12345;
    const auto next = [&state] { return state = state * 1664525u + 1013904223u; };
    zel::test::ScratchDirectory scratch;
    const std::string path = scratch.path + "/random.png";
    for (const Block& block : blocks)
        for (const int length : {5, 20, 60})
            for (int sample = 0; sample < 6; ++sample) {
                std::string text;
                for (int i = 0; i < length; ++i)
                    text += Utf8(block.first + (next() >> 8) % (block.last - block.first + 1));
                const zel::test::RunResult run = zel::test::RunZelqr({"-o", path, text});
                ASSERT_EQ(run.status, 0) << block.name << ": " << run.err;
                GreyImage image;
                ASSERT_TRUE(zel::test::DecodePngGrey(zel::test::ReadFile(path), image));
                EXPECT_EQ(zel::test::ReadWithZxing(image, {.text = true, .tryHarder = true}).content, text)
                    << block.name;
            }
}

// With the designator both readers show UTF-8 as typed; without it ZBar takes these UTF-8 bytes
// for Shift JIS half-width katakana, as --help warns.
TEST(TypedText, TheDesignatorMakesZbarReadUtf8AsTyped) {
    const std::string phrases[] = {"Grüße aus Köln",     "Καλημέρα κόσμε",  "Preis: 12,50 €",
                                   "Ábaco, señor Ñúñez", "こんにちは 世界", "学而时习之"};
    for (const std::string& phrase : phrases) {
        for (const Reading& reading : ReadBack(phrase, {"--eci"})) {
            EXPECT_EQ(reading.err, "") << phrase;
            EXPECT_TRUE(reading.eci) << phrase;
            EXPECT_EQ(reading.zxing, phrase) << phrase << " (zxing)";
            EXPECT_EQ(reading.zbar, phrase) << phrase << " (zbar)";
        }
    }
    for (const Reading& reading : ReadBack("Grüße aus Köln")) {
        EXPECT_EQ(reading.zbar, "Grﾃｼﾃ歹 aus Kﾃｶln");
    }
}

// -i upper-cases a to z everywhere but inside the Kanji of Shift JIS text: an accented letter's
// second UTF-8 byte no longer pairs with the letter after it.
TEST(TypedText, IgnoringCaseUpperCasesEveryLetterAToZ) {
    const std::pair<std::string, std::string> cases[] = {
        {"Ábaco", "ÁBACO"},
        {"Grüße aus Köln", "GRüßE AUS KöLN"},
        {"日本語 abc", "日本語 ABC"},
        {"今日はabc😀", "今日はABC😀"},
    };
    for (const auto& [typed, upper] : cases) {
        for (const std::vector<std::string>& options : {std::vector<std::string>{"-i"}, {"-i", "--eci"}})
            for (const Reading& reading : ReadBack(typed, options)) {
                EXPECT_EQ(reading.zxing, upper) << typed;
            }
    }
}

// -8 and -e bytes: the bytes as they are, NUL bytes and the final line break included, from
// standard input and from -r FILE; both readers return them byte for byte.
TEST(TypedText, EightBitDataReadsBackByteForByte) {
    std::string everyByte;
    for (int b = 0; b < 256; ++b) everyByte += static_cast<char>(b);
    const std::string blobs[] = {
        std::string("\0", 1),
        std::string("AB\0CD\n", 6),
        std::string("\x88\x9f\0\x82\xa0 HELLO 123\r\n", 15),
        "こんにちは",
        everyByte,
    };
    zel::test::ScratchDirectory scratch;
    const std::string input = scratch.path + "/data.bin";
    const std::string path = scratch.path + "/symbol.png";
    for (const std::string& blob : blobs) {
        ASSERT_EQ(zel::test::RunProgram({"/bin/sh", "-c", "cat > '" + input + "'"}, blob).status, 0);
        const std::vector<std::string> runs[] = {
            {"-8", "-o", path}, {"--8bit", "-o", path, "-"}, {"-e", "bytes", "-o", path, "-r", input}};
        for (const std::vector<std::string>& arguments : runs) {
            const bool fromFile = arguments.back() == input;
            const zel::test::RunResult run = zel::test::RunZelqr(arguments, fromFile ? "" : blob);
            ASSERT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(run.err, "");
            GreyImage image;
            ASSERT_TRUE(zel::test::DecodePngGrey(zel::test::ReadFile(path), image));
            EXPECT_EQ(zel::test::ReadWithZxing(image, {.tryHarder = true}).content, blob) << arguments[0];
            EXPECT_EQ(zel::test::ReadWithZbar(image).content, blob) << arguments[0];
        }
    }
    // The argument cannot hold a NUL, and its UTF-8 stays out of Kanji too.
    for (const Reading& reading : ReadBack("こんにちは", {"-8"})) {
        EXPECT_EQ(reading.zxing, "こんにちは");
    }
}

// Bytes that are not UTF-8 cannot carry the UTF-8 designator.
TEST(TypedText, TheDesignatorIsRefusedForBytesThatAreNotUtf8) {
    zel::test::ScratchDirectory scratch;
    for (const std::vector<std::string>& options : {std::vector<std::string>{"--eci"}, {"--eci", "-8"}}) {
        std::vector<std::string> arguments = options;
        arguments.insert(arguments.end(), {"-o", scratch.path + "/s.png"});
        const zel::test::RunResult run = zel::test::RunZelqr(arguments, "\x82\xb1\x82\xf1");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err,
                  "zelqr: the text is not UTF-8, which --eci says it is: leave out --eci to take its bytes as they "
                  "are\n");
        EXPECT_TRUE(scratch.Entries().empty());
    }
}

// A batch takes each line the way the same text takes alone.
TEST(TypedText, BatchLinesTakeTheSamePaths) {
    struct BatchCase {
        std::vector<std::string> options;
        std::string lines;
        std::vector<std::string> read;  // by zxing-cpp, one for each line
        bool eci;
        bool raw = false;  // read as the bytes the symbol carries
    };
    const BatchCase cases[] = {
        {{}, "こんにちは\n这是我的电话号码\n😀🎉\n", {"こんにちは", "这是我的电话号码", "😀🎉"}, false},
        {{"--eci"}, "Grüße\nΚαλημέρα\n", {"Grüße", "Καλημέρα"}, true},
        {{"-i"}, "Ábaco\n", {"ÁBACO"}, false},
        {{"-8"}, std::string("A\0B\n\x88\x9f\n", 7), {std::string("A\0B", 3), "\x88\x9f"}, false, true},
    };
    for (const BatchCase& c : cases) {
        zel::test::ScratchDirectory scratch;
        std::vector<std::string> arguments = c.options;
        arguments.insert(arguments.end(), {"--batch", "-", "-o", scratch.path + "/%d.png"});
        const zel::test::RunResult run = zel::test::RunZelqr(arguments, c.lines);
        ASSERT_EQ(run.status, 0) << run.err;
        for (std::size_t i = 0; i < c.read.size(); ++i) {
            GreyImage image;
            ASSERT_TRUE(zel::test::DecodePngGrey(
                zel::test::ReadFile(scratch.path + "/" + std::to_string(i + 1) + ".png"), image));
            const zel::test::ReadBack read = zel::test::ReadWithZxing(image, {.text = !c.raw, .tryHarder = true});
            EXPECT_EQ(read.content, c.read[i]) << "line " << i + 1;
            EXPECT_EQ(read.eci, c.eci) << "line " << i + 1;
        }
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
