#include "encode/encode_text.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "QrEncoderDll.h"
#include "encode/library_kanji.h"

namespace zel::cli {

namespace {

// Continuation bytes have the form 10xxxxxx: 0x81 & 0xC0 is 0x80, while the lead byte 0xE3 gives
// 0xC0. The cast keeps a signed char from being widened as a negative number.
bool IsContinuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// How a text's length is told: ASCII and UTF-8 in characters, any other bytes in bytes.
enum class TextKind { Ascii, Utf8, Bytes };

TextKind KindOf(std::string_view text) {
    TextKind kind = TextKind::Ascii;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length of the character. 0 marks bytes that cannot start one:
        // continuation bytes, 0xC0 and 0xC1, which would only begin overlong forms, and 0xF5
        // upwards, beyond the last code point.
        const std::size_t length = lead < 0x80   ? 1
                                   : lead < 0xC2 ? 0
                                   : lead < 0xE0 ? 2
                                   : lead < 0xF0 ? 3
                                   : lead < 0xF5 ? 4
                                                 : 0;
        // The length is checked against the end first, so the loop below does not read past a
        // character that is cut short.
        if (length == 0 || i + length > text.size()) return TextKind::Bytes;
        for (std::size_t k = 1; k < length; ++k)
            if (!IsContinuation(text[i + k])) return TextKind::Bytes;
        // The kind moves from Ascii to Utf8 and not back, so one longer character settles it for
        // the whole text. An empty text stays Ascii.
        if (length > 1) kind = TextKind::Utf8;
        i += length;
    }
    return kind;
}

// Shift JIS text goes to the six functions' encode, whose reading it is (text read for it never
// holds a NUL, where that encode would stop); UTF-8 and binary data go to the extension, with a
// length and the options that keep them out of Kanji.
bool Encodes(std::string_view bytes, int level, int version, int allowGrowth, int mask, ByteReading reading) {
    if (reading == ByteReading::ShiftJis)
        return zelQrEncoder_Encode(level, version, allowGrowth, mask, std::string(bytes).c_str()) == 0;
    return zelQrEncoder_EncodeBytes(level, version, allowGrowth, mask, bytes.data(),
                                    static_cast<std::int32_t>(bytes.size()), LibraryOptions(reading)) == 0;
}

bool PrefixFits(const std::string& text, std::size_t length, int level, ByteReading reading) {
    return length > 0 && Encodes(std::string_view(text).substr(0, length), level, 0, 1, 0, reading);
}

// The ends of the text's whole characters, as the library reads them: after each Kanji pair or
// single byte for the six functions' reading, after each UTF-8 character for UTF-8, after each
// byte for other bytes. A prefix that cuts a character costs more than the character it drops (a
// lone lead byte goes into a byte segment), so only these prefixes are tried.
std::vector<std::size_t> CharacterEnds(const std::string& text, ByteReading reading) {
    std::vector<std::size_t> ends;
    const bool utf8 = reading != ByteReading::ShiftJis && KindOf(text) == TextKind::Utf8;
    for (std::size_t i = 0; i < text.size();) {
        const bool pair = reading == ByteReading::ShiftJis && i + 1 < text.size() &&
                          IsKanjiPair(static_cast<std::uint8_t>(text[i]), static_cast<std::uint8_t>(text[i + 1]));
        i += pair ? 2 : 1;
        while (utf8 && i < text.size() && IsContinuation(text[i])) ++i;
        ends.push_back(i);
    }
    return ends;
}

// Bisection over the character ends keeps "prefix `low` fits, prefix `high` does not", so the
// answer is a true edge.
std::size_t LongestFittingPrefix(const std::string& text, int level, ByteReading reading) {
    const std::vector<std::size_t> ends = CharacterEnds(text, reading);
    std::size_t low = 0;  // ends[low - 1] fits; 0 for none
    std::size_t high = ends.size();
    while (high - low > 1) {
        const std::size_t middle = low + (high - low) / 2;
        (PrefixFits(text, ends[middle - 1], level, reading) ? low : high) = middle;
    }
    return low == 0 ? 0 : ends[low - 1];
}

// The strongest level below the requested one that still holds the whole text, in `version`
// (0 for any).
int LowerLevelThatFits(const std::string& text, int level, int version, ByteReading reading) {
    for (int lower = level - 1; lower >= 0; --lower)
        if (Encodes(text, lower, version, 0, 0, reading) && (version == 0 || zelQrEncoder_Version() == version))
            return lower;
    return -1;
}

Symbol CopySymbol() {
    Symbol symbol;
    symbol.size = zelQrEncoder_SymbolSize();
    symbol.version = zelQrEncoder_Version();
    symbol.level = zelQrEncoder_ErrorCorrectionLevel();
    symbol.mask = zelQrEncoder_Masking();
    symbol.modules.resize(static_cast<std::size_t>(symbol.size * symbol.size));
    zelQrEncoder_CopyPixels(symbol.modules.data(), static_cast<std::int32_t>(symbol.modules.size()));
    return symbol;
}

EncodeOutcome Diagnose(const std::string& text, const EncodeRequest& request) {
    EncodeOutcome outcome;
    const ByteReading reading = request.reading;
    if (text.empty()) {
        outcome.failure = EncodeFailure::EmptyText;
    } else if (!Encodes(text, request.level, 0, 1, 0, reading)) {
        outcome.longestFit = LongestFittingPrefix(text, request.level, reading);
        outcome.lowerLevelThatFits = LowerLevelThatFits(text, request.level, 0, reading);
        // Not even one byte fitting would be the library's fault, not the text's length.
        outcome.failure = outcome.longestFit > 0 ? EncodeFailure::TooLong : EncodeFailure::Unexplained;
    } else if (request.strict && request.version > 0 && Encodes(text, request.level, request.version, 1, 0, reading) &&
               zelQrEncoder_Version() > request.version) {
        outcome.failure = EncodeFailure::VersionTooSmall;
        outcome.neededVersion = zelQrEncoder_Version();
        outcome.lowerLevelThatFits = LowerLevelThatFits(text, request.level, request.version, reading);
    } else {
        outcome.failure = EncodeFailure::Unexplained;
    }
    if (reading == ByteReading::Utf8Designator && outcome.failure != EncodeFailure::Unexplained &&
        outcome.failure != EncodeFailure::EmptyText)
        outcome.fitsWithoutDesignator =
            Encodes(text, request.level, request.version, request.strict ? 0 : 1, 0, ByteReading::NoKanji);
    return outcome;
}

// The whole UTF-8 characters within the first `end` bytes.
long long Utf8Characters(std::string_view text, std::size_t end) {
    long long characters = 0;
    for (std::size_t i = 0; i < end; ++i)
        if (!IsContinuation(text[i])) ++characters;
    // A continuation byte at `end` means the last character counted is cut, so it is taken off
    // again. For the bytes 61 C3 A9, `end` 2 counts two lead bytes and gives 1, while `end` 3
    // gives 2. The text must be valid UTF-8.
    return end < text.size() && IsContinuation(text[end]) ? characters - 1 : characters;
}

// The whole Shift JIS characters within the first `end` bytes.
long long ShiftJisCharacters(std::string_view bytes, std::size_t end) {
    long long characters = 0;
    for (std::size_t i = 0; i < end; ++characters) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const bool pair = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
        // Leaving here skips the loop's increment, so a pair cut by `end` is not counted: 82 A0 41
        // gives 0 for `end` 1 and 2 for `end` 3.
        if (pair && i + 2 > end) break;
        i += pair ? 2 : 1;
    }
    return characters;
}

// The first `end` bytes of the library's in the user's units: characters as typed, or bytes.
std::string DescribePrefix(const std::string& bytes, const TextForm& form, std::size_t end) {
    if (form.converted) return std::to_string(ShiftJisCharacters(bytes, end)) + " characters";
    // The kind is taken from the whole text, not the prefix: a prefix that ends inside a character
    // would pass for plain bytes.
    if (KindOf(bytes) == TextKind::Bytes) return std::to_string(end) + " bytes";
    return std::to_string(Utf8Characters(bytes, end)) + " characters";
}

// "1818 characters, 5454 bytes of UTF-8, 3636 bytes as Shift JIS": what the user typed first,
// then the bytes where they differ from the characters, and the library's where they differ.
std::string DescribeLength(const std::string& bytes, const TextForm& form) {
    const std::string length = DescribePrefix(bytes, form, bytes.size());
    if (form.converted)
        return length + ", " + std::to_string(form.typed.size()) + " bytes of UTF-8, " + std::to_string(bytes.size()) +
               " bytes as Shift JIS";
    return KindOf(bytes) == TextKind::Utf8 ? length + ", " + std::to_string(bytes.size()) + " bytes of UTF-8" : length;
}

// The designator's 12 bits can be all that a text lacks.
std::string DesignatorAdvice(const EncodeOutcome& outcome) {
    return outcome.fitsWithoutDesignator ? "; without --eci, whose designator takes 12 bits, it fits" : "";
}

std::string DescribeTooLong(const EncodeOutcome& outcome, const EncodeRequest& request, const std::string& bytes,
                            const TextForm& form) {
    const char level = LevelLetter(request.level);
    std::string message = "the text (" + DescribeLength(bytes, form) + ") is too long for level " + level +
                          ": it fits no QR Code version, not even 40; at level " + level + " at most its first " +
                          DescribePrefix(bytes, form, outcome.longestFit) + " fit";
    if (outcome.lowerLevelThatFits >= 0)
        message += std::string(" (level ") + LevelLetter(outcome.lowerLevelThatFits) + " holds all of it: -l " +
                   LevelLetter(outcome.lowerLevelThatFits) + ")";
    return message + DesignatorAdvice(outcome);
}

std::string DescribeVersionTooSmall(const EncodeOutcome& outcome, const EncodeRequest& request) {
    const std::string version = std::to_string(request.version);
    const std::string needed = std::to_string(outcome.neededVersion);
    std::string message = "version " + version + " is too small for this text at level " + LevelLetter(request.level) +
                          ": it needs version " + needed + " (give -v " + needed;
    if (outcome.lowerLevelThatFits >= 0)
        message += std::string(", or -l ") + LevelLetter(outcome.lowerLevelThatFits) + ", which holds it in version " +
                   version;
    return message + ", or leave out --strict-version to let it grow)" + DesignatorAdvice(outcome);
}

}  // namespace

int LibraryOptions(ByteReading reading) {
    switch (reading) {
        case ByteReading::NoKanji:
            return ZELQR_NO_KANJI;
        case ByteReading::Utf8Designator:
            return ZELQR_UTF8_ECI;
        default:
            return 0;
    }
}

EncodeOutcome EncodeText(const std::string& text, const EncodeRequest& request) {
    if (!text.empty() &&
        Encodes(text, request.level, request.version, request.strict ? 0 : 1, request.mask, request.reading)) {
        EncodeOutcome outcome;
        outcome.symbol = CopySymbol();
        return outcome;
    }
    return Diagnose(text, request);
}

std::string DescribeFailure(const EncodeOutcome& outcome, const EncodeRequest& request, const std::string& bytes,
                            const TextForm& form) {
    switch (outcome.failure) {
        case EncodeFailure::EmptyText:
            return "the text is empty: there is nothing to encode";
        case EncodeFailure::TooLong:
            return DescribeTooLong(outcome, request, bytes, form);
        case EncodeFailure::VersionTooSmall:
            return DescribeVersionTooSmall(outcome, request);
        case EncodeFailure::Unexplained:
            return std::string("the library could not encode the text at level ") + LevelLetter(request.level) +
                   ", and gives no reason";
        // None ends up here, so describing a success gives an empty string.
        default:
            return {};
    }
}

std::string DescribeSymbol(const Symbol& symbol) {
    // The longest line for a real symbol, version 40 with 177 x 177 modules, takes 46 characters.
    char text[80];
    std::snprintf(text, sizeof text, "version %d, level %c, mask %d, %d x %d modules", symbol.version,
                  LevelLetter(symbol.level), symbol.mask, symbol.size, symbol.size);
    return text;
}

}  // namespace zel::cli
