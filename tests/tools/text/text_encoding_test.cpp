// Typed UTF-8 text becomes the Shift JIS that QR readers show as typed, or stays as it was.
#include <gtest/gtest.h>

#include <string>

#include "text/text_conversion.h"

namespace {

using zel::cli::PreparedText;
using zel::cli::PrepareText;
using zel::cli::TextEncoding;

struct EncodingCase {
    const char* name;
    std::string text;
    TextEncoding encoding;
    std::string bytes;  // what the library is to be given
    char32_t unconvertible;
};

TEST(TextEncoding, AutoConvertsReadableUtf8AndLeavesEverythingElse) {
    const EncodingCase cases[] = {
        {"ascii", "Hello, C:\\dir~", TextEncoding::Auto, "Hello, C:\\dir~", 0},
        {"kana", "こんにちは", TextEncoding::Auto, "\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd", 0},
        {"kanji", "日本語", TextEncoding::Auto, "\x93\xfa\x96\x7b\x8c\xea", 0},
        {"mixed", "ABC 東京 123", TextEncoding::Auto, "ABC \x93\x8c\x8b\x9e 123", 0},
        {"full-width digits", "０１２", TextEncoding::Auto, "\x82\x4f\x82\x50\x82\x51", 0},
        {"greek", "αβγ", TextEncoding::Auto, "\x83\xbf\x83\xc0\x83\xc1", 0},
        {"cyrillic", "Мир", TextEncoding::Auto, "\x84\x4d\x84\x79\x84\x82", 0},
        {"half-width katakana", "ｱｲ", TextEncoding::Auto, "\xb1\xb2", 0},
        {"horizontal bar", "―", TextEncoding::Auto, "\x81\x5c", 0},
        // Readers decode 81 60 as the wave dash, whatever code page 932 says.
        {"wave dash", "あ〜", TextEncoding::Auto, "\x82\xa0\x81\x60", 0},
        {"full-width tilde", "あ～", TextEncoding::Auto, "あ～", U'\uFF5E'},
        {"circled digit", "①", TextEncoding::Auto, "①", U'\u2460'},  // E2 91 A0
        {"ibm extension", "￤", TextEncoding::Auto, "￤", U'\uFFE4'},
        {"yen sign", "¥100", TextEncoding::Auto, "¥100", U'\u00A5'},
        {"em dash before kana", "—あ", TextEncoding::Auto, "—あ", U'\u2014'},
        {"accented latin", "café", TextEncoding::Auto, "café", U'\u00E9'},
        {"hangul", "한국어", TextEncoding::Auto, "한국어", U'\uD55C'},
        {"emoji", "ok 😀", TextEncoding::Auto, "ok 😀", U'\U0001F600'},
        {"shift jis already", "\x82\xb1\x82\xf1", TextEncoding::Auto, "\x82\xb1\x82\xf1", 0},
        {"overlong slash", "a\xc0\xaf", TextEncoding::Auto, "a\xc0\xaf", 0},
        {"surrogate half", "\xed\xa0\x80", TextEncoding::Auto, "\xed\xa0\x80", 0},
        {"cut short", "\xe3\x81", TextEncoding::Auto, "\xe3\x81", 0},
        {"beyond unicode", "\xf4\x90\x80\x80", TextEncoding::Auto, "\xf4\x90\x80\x80", 0},
        {"sjis", "こんにちは", TextEncoding::Sjis, "こんにちは", 0},
        {"bytes", "こんにちは", TextEncoding::Bytes, "こんにちは", 0},
        {"bytes lacking a form", "한국어", TextEncoding::Bytes, "한국어", 0},
    };
    for (const EncodingCase& c : cases) {
        const PreparedText prepared = PrepareText(c.text, c.encoding);
        EXPECT_EQ(prepared.bytes, c.bytes) << c.name;
        EXPECT_EQ(prepared.converted, c.bytes != c.text) << c.name;
        EXPECT_EQ(static_cast<unsigned>(prepared.unconvertible), static_cast<unsigned>(c.unconvertible)) << c.name;
    }
}

TEST(TextEncoding, TheRefusalNamesTheCharacterAndWhatToDo) {
    EXPECT_EQ(zel::cli::DescribeKanjiInUtf8(PrepareText("한", TextEncoding::Auto).unconvertible),
              "no symbol made: '한' (U+D55C) has no Shift JIS form that QR readers show as typed, so the text stays "
              "UTF-8, and the library would take some of its UTF-8 bytes as Kanji, which readers would show as other "
              "characters. Remove or replace '한', or give --encoding bytes to make the symbol anyway with the bytes "
              "as they are");
}

}  // namespace

// -i upper-cases a to z as qrencode's --ignorecase does, and leaves a Kanji-like pair whole even
// when its second byte is a letter: 88 61 is the Kanji 宛, which upper-casing would change.
TEST(TextEncoding, IgnoringCaseUpperCasesLettersOutsideKanjiPairs) {
    const std::pair<std::string, std::string> cases[] = {
        {"https://ab.co/xyz?q=1", "HTTPS://AB.CO/XYZ?Q=1"},
        {"\x88\x61z \x82\xa0x", "\x88\x61Z \x82\xa0X"},
        {"caf\xc3\xa9 \xc3\x9f", "CAF\xc3\xa9 \xc3\x9f"},  // UTF-8 bytes are never letters
        {"\x7a\x88", "\x5a\x88"},                          // a lead byte at the end stands alone
    };
    for (const auto& [text, upper] : cases) {
        std::string bytes = text;
        zel::cli::UpperCaseOutsideKanji(bytes);
        EXPECT_EQ(bytes, upper) << text;
    }
}
