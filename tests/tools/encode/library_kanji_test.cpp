// The Kanji check of the text path against what the encoder that zelqr holds makes of the bytes.
#include <gtest/gtest.h>

#include <string>

#include "data/bit_stream.h"
#include "encode/library_kanji.h"

namespace {

std::string Repeated(const std::string& piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
}

TEST(LibraryKanji, FindsTheKanjiSegmentsOfTheLibrary) {
    struct KanjiCase {
        std::string bytes;
        int level, version;
        bool kanji;
    };
    const std::string sjis = "\x93\xfa\x96\x7b\x8c\xea";  // Shift JIS 日本語
    const std::string utf8 = "今日はいい天気ですね😀";     // UTF-8 whose pairs the library takes as Kanji
    const KanjiCase cases[] = {
        {sjis, 1, 0, true},
        {utf8, 1, 0, true},
        {utf8, 1, 10, false},  // from version 10 on, the longer count of a Kanji segment costs more
        {utf8, 1, 27, false},
        {"한국어 텍스트", 1, 0, false},  // pairs, but bytes are shorter
        {"Grüße aus Köln", 1, 0, false},
        {"HELLO 123", 1, 0, false},
        {Repeated(sjis, 300), 0, 0, true},   // 900 Kanji characters fit version 40 at level L
        {Repeated(sjis, 300), 3, 0, false},  // and fit no version at level H
        {"", 1, 0, false},
        {sjis + std::string(1, '\0') + sjis, 1, 0, false},  // the library stops at the NUL
    };
    for (const KanjiCase& c : cases)
        EXPECT_EQ(zel::cli::MakesKanjiSegment(c.bytes, c.level, c.version), c.kanji)
            << c.bytes.substr(0, 40) << " at level " << c.level << ", version " << c.version;
}

TEST(LibraryKanji, TakesTheTextsTheLibraryReadsWhole) {
    const std::size_t limit = static_cast<std::size_t>(zel::TEXT_LENGTH_LIMIT);
    EXPECT_TRUE(zel::cli::TakesWhole("A"));
    EXPECT_TRUE(zel::cli::TakesWhole(std::string(limit, '1')));
    EXPECT_FALSE(zel::cli::TakesWhole(std::string(limit + 1, '1')));
    EXPECT_FALSE(zel::cli::TakesWhole(""));
    EXPECT_FALSE(zel::cli::TakesWhole(std::string("A\0B", 3)));
}

}  // namespace
