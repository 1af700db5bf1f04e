#pragma once

#include <string>

namespace zel::cli {

// How the text's bytes reach the library (-e): see PrepareText.
enum class TextEncoding { Auto, Sjis, Bytes };

// -i, as qrencode's ignore-case: the letters a to z become A to Z, except in a pair the library
// takes as a Kanji character, whose second byte may be such a letter; other bytes stay as they are.
void UpperCaseOutsideKanji(std::string& bytes);

struct PreparedText {
    std::string bytes;           // what the library is given
    bool converted = false;      // UTF-8 text that became Shift JIS
    char32_t unconvertible = 0;  // auto: the first character kept as UTF-8 for want of a Shift JIS form, or 0
};

// Auto: valid UTF-8 beyond ASCII becomes Shift JIS when every character has a form that QR
// readers show as that character; anything else, and the other encodings, pass as they are.
PreparedText PrepareText(const std::string& text, TextEncoding encoding);

// Why a text kept as UTF-8 for want of the form of `unconvertible` is refused when the library
// would take some of its bytes as Kanji, and what to do.
std::string DescribeKanjiInUtf8(char32_t unconvertible);

}  // namespace zel::cli
