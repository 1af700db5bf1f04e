// Typed UTF-8 text becomes the Shift JIS that QR readers show as typed, or stays as it was.
#include <gtest/gtest.h>

#include <string>

#include "text/text_conversion.h"

namespace {

using zel::cli::ByteReading;
using zel::cli::PreparedText;
using zel::cli::PrepareText;
using zel::cli::TextEncoding;

// Characters of valid UTF-8: the bytes that do not continue one.
std::size_t CharacterCount(const std::string& text) {
    std::size_t count = 0;
    for (char byte : text) count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

struct EncodingCase {
    const char* name;
    std::string text;
    TextEncoding encoding;
    bool eci;
    std::string bytes;  // what the library is to be given
    ByteReading reading;
    char32_t unconvertible;
};

constexpr ByteReading SJIS = ByteReading::ShiftJis;
constexpr ByteReading NO_KANJI = ByteReading::NoKanji;
constexpr ByteReading DESIGNATOR = ByteReading::Utf8Designator;
constexpr TextEncoding AUTO = TextEncoding::Auto;

TEST(TextEncoding, ChoosesTheBytesAndTheirReading) {
    const EncodingCase cases[] = {
        {"ascii", "Hello, C:\\dir~", AUTO, false, "Hello, C:\\dir~", SJIS, 0},
        {"kana", "こんにちは", AUTO, false, "\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd", SJIS, 0},
        {"kanji", "日本語", AUTO, false, "\x93\xfa\x96\x7b\x8c\xea", SJIS, 0},
        {"mixed", "ABC 東京 123", AUTO, false, "ABC \x93\x8c\x8b\x9e 123", SJIS, 0},
        {"full-width digits", "０１２", AUTO, false, "\x82\x4f\x82\x50\x82\x51", SJIS, 0},
        {"greek", "αβγ", AUTO, false, "\x83\xbf\x83\xc0\x83\xc1", SJIS, 0},
        {"cyrillic", "Мир", AUTO, false, "\x84\x4d\x84\x79\x84\x82", SJIS, 0},
        {"half-width katakana", "ｱｲ", AUTO, false, "\xb1\xb2", SJIS, 0},
        {"horizontal bar", "―", AUTO, false, "\x81\x5c", SJIS, 0},
        // Readers decode 81 60 as the wave dash, whatever code page 932 says.
        {"wave dash", "あ〜", AUTO, false, "\x82\xa0\x81\x60", SJIS, 0},
        {"full-width tilde", "あ～", AUTO, false, "あ～", NO_KANJI, U'\uFF5E'},
        {"circled digit", "①", AUTO, false, "①", NO_KANJI, U'\u2460'},  // E2 91 A0
        {"ibm extension", "￤", AUTO, false, "￤", NO_KANJI, U'\uFFE4'},
        {"yen sign", "¥100", AUTO, false, "¥100", NO_KANJI, U'\u00A5'},
        {"em dash before kana", "—あ", AUTO, false, "—あ", NO_KANJI, U'\u2014'},
        {"accented latin", "café", AUTO, false, "café", NO_KANJI, U'\u00E9'},
        {"hangul", "한국어", AUTO, false, "한국어", NO_KANJI, U'\uD55C'},
        {"chinese", "这是我的", AUTO, false, "这是我的", NO_KANJI, U'\u8FD9'},
        {"emoji", "ok 😀", AUTO, false, "ok 😀", NO_KANJI, U'\U0001F600'},
        {"shift jis already", "\x82\xb1\x82\xf1", AUTO, false, "\x82\xb1\x82\xf1", SJIS, 0},
        {"overlong slash", "a\xc0\xaf", AUTO, false, "a\xc0\xaf", SJIS, 0},
        {"surrogate half", "\xed\xa0\x80", AUTO, false, "\xed\xa0\x80", SJIS, 0},
        {"cut short", "\xe3\x81", AUTO, false, "\xe3\x81", SJIS, 0},
        {"beyond unicode", "\xf4\x90\x80\x80", AUTO, false, "\xf4\x90\x80\x80", SJIS, 0},
        {"sjis", "こんにちは", TextEncoding::Sjis, false, "こんにちは", SJIS, 0},
        {"bytes", "こんにちは", TextEncoding::Bytes, false, "こんにちは", NO_KANJI, 0},
        {"bytes with a nul", std::string("\x88\x9f\0A", 4), TextEncoding::Bytes, false, std::string("\x88\x9f\0A", 4),
         NO_KANJI, 0},
        // The designator says UTF-8, so no UTF-8 text goes as Shift JIS with it.
        {"designated ascii", "HELLO", AUTO, true, "HELLO", DESIGNATOR, 0},
        {"designated kana", "こんにちは", AUTO, true, "こんにちは", DESIGNATOR, 0},
        {"designated accents", "café", AUTO, true, "café", DESIGNATOR, 0},
        {"designated bytes", std::string("é\0", 3), TextEncoding::Bytes, true, std::string("é\0", 3), DESIGNATOR, 0},
        // Left in the Shift JIS reading, which the command refuses with --eci.
        {"designated shift jis", "\x82\xb1", AUTO, true, "\x82\xb1", SJIS, 0},
    };
    for (const EncodingCase& c : cases) {
        const PreparedText prepared = PrepareText(c.text, c.encoding, c.eci);
        EXPECT_EQ(prepared.bytes, c.bytes) << c.name;
        EXPECT_EQ(prepared.reading, c.reading) << c.name;
        EXPECT_EQ(prepared.converted, c.bytes != c.text) << c.name;
        EXPECT_EQ(prepared.forms.size(), prepared.converted ? CharacterCount(c.text) : 0u) << c.name;
        EXPECT_EQ(static_cast<unsigned>(prepared.unconvertible), static_cast<unsigned>(c.unconvertible)) << c.name;
    }
}

// --explain lists what each typed character became.
TEST(TextEncoding, ConversionKeepsEachCharactersForm) {
    const PreparedText prepared = PrepareText("aあ〜", AUTO);
    ASSERT_EQ(prepared.forms.size(), 3u);
    const std::pair<char32_t, std::string> expected[] = {{U'a', "a"}, {U'あ', "\x82\xa0"}, {U'〜', "\x81\x60"}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(static_cast<unsigned>(prepared.forms[i].character), static_cast<unsigned>(expected[i].first));
        EXPECT_EQ(prepared.forms[i].bytes, expected[i].second);
    }
    EXPECT_EQ(zel::cli::NameCharacter(U'\U0001F600'), "'😀' U+1F600");
}

}  // namespace

// -i upper-cases a to z as qrencode's --ignorecase does. Read as Shift JIS, a Kanji-like pair stays
// whole even when its second byte is a letter: 88 61 is the Kanji 宛, which upper-casing would
// change. Read without Kanji, every a to z is a letter.
TEST(TextEncoding, IgnoringCaseUpperCasesLettersOutsideKanjiPairs) {
    struct CaseCase {
        std::string text;
        ByteReading reading;
        std::string upper;
    };
    const CaseCase cases[] = {
        {"https://ab.co/xyz?q=1", SJIS, "HTTPS://AB.CO/XYZ?Q=1"},
        {"https://ab.co/xyz?q=1", NO_KANJI, "HTTPS://AB.CO/XYZ?Q=1"},
        {"\x88\x61z \x82\xa0x", SJIS, "\x88\x61Z \x82\xa0X"},
        {"\x88\x61z \x82\xa0x", NO_KANJI, "\x88\x41Z \x82\xa0X"},
        {"caf\xc3\xa9 \xc3\x9f", SJIS, "CAF\xc3\xa9 \xc3\x9f"},  // UTF-8 bytes are never letters
        {"\xc3\x81"
         "baco",
         NO_KANJI,
         "\xc3\x81"
         "BACO"},  // Ábaco: C3 81 is no lead of a pair here
        {"\xc3\x81"
         "baco",
         DESIGNATOR,
         "\xc3\x81"
         "BACO"},
        {"\xc3\x81"
         "baco",
         SJIS,
         "\xc3\x81"
         "bACO"},                        // as Shift JIS, 81 62 is a Kanji pair
        {"\x7a\x88", SJIS, "\x5a\x88"},  // a lead byte at the end stands alone
    };
    for (const CaseCase& c : cases) {
        std::string bytes = c.text;
        zel::cli::UpperCaseOutsideKanji(bytes, c.reading);
        EXPECT_EQ(bytes, c.upper) << c.text;
    }
}
