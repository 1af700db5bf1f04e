#include "text/text_conversion.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "encode/library_kanji.h"
#include "text/code_page.h"

namespace zel::cli {

namespace {

// Code page 932 and the Shift JIS that QR readers decode Kanji with disagree on these pairs: a
// reader shows the character here, so only that character is given the pair.
struct ReaderMeaning {
    std::uint16_t pair;
    char32_t character;
};

constexpr ReaderMeaning ReaderMeanings[] = {
    {0x8160, U'\u301C'},  // wave dash, where the code page has the full-width tilde
    {0x8161, U'\u2016'},  // double vertical line, not the parallel sign
    {0x817C, U'\u2212'},  // minus sign, not the full-width hyphen-minus
    {0x8191, U'\u00A2'},  // cent sign
    {0x8192, U'\u00A3'},  // pound sign
    {0x81CA, U'\u00AC'},  // not sign
};

// Row 13 of the code page (circled digits, Roman numerals) is an NEC extension that readers lack.
constexpr std::uint8_t NEC_ROW_LEAD = 0x87;

// Strict UTF-8: no overlong forms, no surrogates, nothing beyond U+10FFFF. False when invalid.
bool DecodeUtf8(const std::string& text, std::vector<char32_t>& characters) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size;) {
        const unsigned char lead = bytes[i];
        std::size_t length;
        char32_t value;
        char32_t lowest;
        if (lead < 0x80) {
            characters.push_back(lead);
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, value = lead & 0x1F, lowest = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, value = lead & 0x0F, lowest = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, value = lead & 0x07, lowest = 0x10000;
        } else {
            return false;
        }
        if (size - i < length) return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80) return false;
            value = (value << 6) | (bytes[i + k] & 0x3F);
        }
        if (value < lowest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
        characters.push_back(value);
        i += length;
    }
    return true;
}

std::string PairBytes(std::uint16_t pair) { return {static_cast<char>(pair >> 8), static_cast<char>(pair & 0xFF)}; }

// The Shift JIS bytes that a QR reader shows as `character`: a Kanji pair of the library's, or a
// half-width katakana byte. False when there are none.
bool ReadableForm(char32_t character, std::string& bytes) {
    for (const ReaderMeaning& meaning : ReaderMeanings) {
        if (meaning.character != character) continue;
        bytes = PairBytes(meaning.pair);
        return true;
    }
    if (!Cp932Form(character, bytes)) return false;
    const auto lead = static_cast<std::uint8_t>(bytes[0]);
    if (bytes.size() == 1) return lead >= 0xA1 && lead <= 0xDF;
    const auto trail = static_cast<std::uint8_t>(bytes[1]);
    if (bytes.size() != 2 || !IsKanjiPair(lead, trail) || lead == NEC_ROW_LEAD) return false;
    for (const ReaderMeaning& meaning : ReaderMeanings)
        if (meaning.pair == ((lead << 8) | trail)) return false;
    return true;
}

std::string Utf8(char32_t character) {
    const auto value = static_cast<std::uint32_t>(character);
    if (value < 0x80) return {static_cast<char>(value)};
    if (value < 0x800) return {static_cast<char>(0xC0 | (value >> 6)), static_cast<char>(0x80 | (value & 0x3F))};
    if (value < 0x10000)
        return {static_cast<char>(0xE0 | (value >> 12)), static_cast<char>(0x80 | ((value >> 6) & 0x3F)),
                static_cast<char>(0x80 | (value & 0x3F))};
    return {static_cast<char>(0xF0 | (value >> 18)), static_cast<char>(0x80 | ((value >> 12) & 0x3F)),
            static_cast<char>(0x80 | ((value >> 6) & 0x3F)), static_cast<char>(0x80 | (value & 0x3F))};
}

}  // namespace

void UpperCaseOutsideKanji(std::string& bytes, ByteReading reading) {
    const bool kanji = reading == ByteReading::ShiftJis;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (kanji && i + 1 < bytes.size() &&
            IsKanjiPair(static_cast<std::uint8_t>(bytes[i]), static_cast<std::uint8_t>(bytes[i + 1])))
            ++i;
        else if (bytes[i] >= 'a' && bytes[i] <= 'z') bytes[i] = static_cast<char>(bytes[i] - 'a' + 'A');
    }
}

bool IsUtf8(const std::string& text) {
    std::vector<char32_t> characters;
    return DecodeUtf8(text, characters);
}

PreparedText PrepareText(const std::string& text, TextEncoding encoding, bool eci) {
    PreparedText prepared{text};
    if (encoding == TextEncoding::Sjis) return prepared;
    std::vector<char32_t> characters;
    const bool utf8 = DecodeUtf8(text, characters);
    if (eci) {
        if (utf8) prepared.reading = ByteReading::Utf8Designator;
        return prepared;
    }
    if (encoding == TextEncoding::Bytes) {
        prepared.reading = ByteReading::NoKanji;
        return prepared;
    }
    if (!utf8 || characters.size() == text.size()) return prepared;
    std::string converted;
    std::vector<CharacterForm> forms;
    std::string form;
    for (char32_t character : characters) {
        if (character < 0x80) {
            form.assign(1, static_cast<char>(character));
        } else if (!ReadableForm(character, form)) {
            prepared.reading = ByteReading::NoKanji;
            prepared.unconvertible = character;
            return prepared;
        }
        converted += form;
        forms.push_back({character, form});
    }
    prepared.bytes = std::move(converted);
    prepared.converted = true;
    prepared.forms = std::move(forms);
    return prepared;
}

std::string NameCharacter(char32_t character) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(character));
    // Appended in place: GCC 12 at -O2 and above sees false overlaps in a chain of + on short strings.
    std::string name = "'";
    name += Utf8(character);
    name += "' ";
    name += code;
    return name;
}

}  // namespace zel::cli
