#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "symbol.h"
#include "text/text_conversion.h"

namespace zel::cli {

struct EncodeRequest {
    int level;
    int version;  // 0 for the smallest that fits
    bool strict;  // forbid growing past `version`
    int mask;     // -1 for the lowest penalty
    ByteReading reading = ByteReading::ShiftJis;
};

enum class EncodeFailure { None, EmptyText, TooLong, VersionTooSmall, Unexplained };

struct EncodeOutcome {
    EncodeFailure failure = EncodeFailure::None;
    Symbol symbol;                       // when failure is None
    int neededVersion = 0;               // VersionTooSmall: the version the text needs
    std::size_t longestFit = 0;          // TooLong: the longest prefix of the text that fits at the level
    int lowerLevelThatFits = -1;         // TooLong: the strongest lower level that holds the text, or -1
                                         // VersionTooSmall: the strongest lower level that fits the version
    bool fitsWithoutDesignator = false;  // TooLong, VersionTooSmall: the designator's bits are the excess
};

// How the text reached the library, so that lengths are told in the user's terms.
struct TextForm {
    std::string_view typed;  // the text as given
    bool converted = false;  // typed UTF-8 that went to the library as Shift JIS
};

// The extension's options (ZELQR_NO_KANJI, ZELQR_UTF8_ECI) that read bytes as `reading` asks; 0 for
// the six functions' reading.
int LibraryOptions(ByteReading reading);

// Encodes through the library; when it refuses, asks it further questions to learn why.
EncodeOutcome EncodeText(const std::string& text, const EncodeRequest& request);

// `bytes` is the text as the library was given it, read as `request` asks.
std::string DescribeFailure(const EncodeOutcome& outcome, const EncodeRequest& request, const std::string& bytes,
                            const TextForm& form);

// "version 1, level M, mask 4, 21 x 21 modules"
std::string DescribeSymbol(const Symbol& symbol);

}  // namespace zel::cli
