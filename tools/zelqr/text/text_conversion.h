#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zel::cli {

// How the text's bytes reach the library (-e): see PrepareText.
enum class TextEncoding { Auto, Sjis, Bytes };

// The library takes these byte pairs as Shift JIS Kanji characters, whatever the text means.
bool IsKanjiLikePair(std::uint8_t lead, std::uint8_t trail);
bool HoldsKanjiLikePairs(std::string_view bytes);

// -i, as qrencode's ignore-case: the letters a to z become A to Z, except in a Kanji-like pair,
// whose second byte may be such a letter; other bytes stay as they are.
void UpperCaseOutsideKanji(std::string& bytes);

struct PreparedText {
    std::string bytes;               // what the library is given
    bool converted = false;          // UTF-8 text that became Shift JIS
    char32_t unconvertible = 0;      // auto: the first character kept as UTF-8 for want of a Shift JIS form, or 0
    bool readersMayMisread = false;  // unconvertible UTF-8 whose bytes hold Kanji-like pairs
};

// Auto: valid UTF-8 beyond ASCII becomes Shift JIS when every character has a form that QR
// readers show as that character; anything else, and the other encodings, pass as they are.
PreparedText PrepareText(const std::string& text, TextEncoding encoding);

// The one-line warning for a text with readersMayMisread set.
std::string DescribeMisreading(const PreparedText& prepared);

}  // namespace zel::cli
