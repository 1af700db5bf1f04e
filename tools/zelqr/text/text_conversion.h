#pragma once

#include <string>
#include <vector>

namespace zel::cli {

// How the text's bytes reach the library (-e): see PrepareText.
enum class TextEncoding { Auto, Sjis, Bytes };

// How the library is to read the bytes it is given. Shift JIS: as the six functions read a text,
// byte pairs in the Kanji ranges becoming Kanji characters. The other two keep every byte out of
// Kanji segments, so that readers return the bytes as they were given; the last opens the stream
// with the ECI designator of UTF-8, for readers that would otherwise guess the character set.
enum class ByteReading { ShiftJis, NoKanji, Utf8Designator };

// One typed character and the Shift JIS bytes it became.
struct CharacterForm {
    char32_t character;
    std::string bytes;
};

struct PreparedText {
    std::string bytes;  // what the library is given
    ByteReading reading = ByteReading::ShiftJis;
    bool converted = false;                 // UTF-8 text that became Shift JIS
    char32_t unconvertible = 0;             // auto: the first character that kept the text in UTF-8, or 0
    std::vector<CharacterForm> forms = {};  // converted: each typed character, in order
};

// Auto: valid UTF-8 beyond ASCII becomes Shift JIS when every character has a form that QR
// readers show as that character; other valid UTF-8 goes as it is, read without Kanji; ASCII and
// bytes that are not UTF-8 go as they are, read as Shift JIS. Sjis: as they are, read as Shift JIS.
// Bytes: as they are, read without Kanji. `eci` (never with Sjis) keeps UTF-8 as it is, read after
// the designator; text that is not UTF-8 then keeps the Shift JIS reading, which the caller refuses.
PreparedText PrepareText(const std::string& text, TextEncoding encoding, bool eci = false);

// Whether `text` is strict UTF-8: no overlong forms, no surrogates, nothing beyond U+10FFFF.
bool IsUtf8(const std::string& text);

// -i, as qrencode's ignore-case: the letters a to z become A to Z, except, where the library reads
// the bytes as Shift JIS, in a pair it takes as a Kanji character, whose second byte may be such a
// letter; other bytes stay as they are.
void UpperCaseOutsideKanji(std::string& bytes, ByteReading reading);

// "'😀' U+1F600": a character as the messages and --explain name it.
std::string NameCharacter(char32_t character);

}  // namespace zel::cli
