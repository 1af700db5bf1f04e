#include "encode/encode_text.h"

#include <cstdio>

#include "QrEncoderDll.h"

namespace zel::cli {

namespace {

// The library reads up to the NUL, so a prefix needs its own terminated copy.
bool PrefixFits(const std::string& text, std::size_t length, int level) {
    const std::string prefix = text.substr(0, length);
    return zelQrEncoder_Encode(level, 0, 1, 0, prefix.c_str()) == 0;
}

// Bisection keeps "prefix `low` fits, prefix `high` does not", so the answer is a true edge.
std::size_t LongestFittingPrefix(const std::string& text, int level) {
    std::size_t low = 0;
    std::size_t high = text.size();
    while (high - low > 1) {
        const std::size_t middle = low + (high - low) / 2;
        (PrefixFits(text, middle, level) ? low : high) = middle;
    }
    return low;
}

// The strongest level below the requested one that still holds the whole text.
int LowerLevelThatFits(const std::string& text, int level) {
    for (int lower = level - 1; lower >= 0; --lower)
        if (zelQrEncoder_Encode(lower, 0, 1, 0, text.c_str()) == 0) return lower;
    return -1;
}

Symbol CopySymbol() {
    Symbol symbol;
    symbol.size = zelQrEncoder_SymbolSize();
    symbol.version = zelQrEncoder_Version();
    symbol.level = zelQrEncoder_ErrorCorrectionLevel();
    symbol.mask = zelQrEncoder_Masking();
    symbol.modules.resize(static_cast<std::size_t>(symbol.size * symbol.size));
    for (int y = 0; y < symbol.size; ++y)
        for (int x = 0; x < symbol.size; ++x)
            symbol.modules[static_cast<std::size_t>(y * symbol.size + x)] = zelQrEncoder_Pixel(x, y) != 0;
    return symbol;
}

EncodeOutcome Diagnose(const std::string& text, const EncodeRequest& request) {
    EncodeOutcome outcome;
    if (text.empty()) {
        outcome.failure = EncodeFailure::EmptyText;
    } else if (zelQrEncoder_Encode(request.level, 0, 1, 0, text.c_str()) != 0) {
        outcome.longestFit = LongestFittingPrefix(text, request.level);
        outcome.lowerLevelThatFits = LowerLevelThatFits(text, request.level);
        // Not even one byte fitting would be the library's fault, not the text's length.
        outcome.failure = outcome.longestFit > 0 ? EncodeFailure::TooLong : EncodeFailure::Unexplained;
    } else if (request.strict && request.version > 0 &&
               zelQrEncoder_Encode(request.level, request.version, 1, 0, text.c_str()) == 0 &&
               zelQrEncoder_Version() > request.version) {
        outcome.failure = EncodeFailure::VersionTooSmall;
        outcome.neededVersion = zelQrEncoder_Version();
    } else {
        outcome.failure = EncodeFailure::Unexplained;
    }
    return outcome;
}

std::string DescribeTooLong(const EncodeOutcome& outcome, const EncodeRequest& request, std::size_t textLength) {
    const char level = LevelLetter(request.level);
    std::string message = "the text (" + std::to_string(textLength) + " bytes) is too long for level " + level +
                          ": it fits no QR Code version, not even 40; at level " + level + " at most its first " +
                          std::to_string(outcome.longestFit) + " bytes fit";
    if (outcome.lowerLevelThatFits >= 0)
        message += std::string(" (level ") + LevelLetter(outcome.lowerLevelThatFits) + " holds all of it: -l " +
                   LevelLetter(outcome.lowerLevelThatFits) + ")";
    return message;
}

}  // namespace

EncodeOutcome EncodeText(const std::string& text, const EncodeRequest& request) {
    const int allowGrowth = request.strict ? 0 : 1;
    if (!text.empty() &&
        zelQrEncoder_Encode(request.level, request.version, allowGrowth, request.mask, text.c_str()) == 0) {
        EncodeOutcome outcome;
        outcome.symbol = CopySymbol();
        return outcome;
    }
    return Diagnose(text, request);
}

std::string DescribeFailure(const EncodeOutcome& outcome, const EncodeRequest& request, std::size_t textLength) {
    switch (outcome.failure) {
        case EncodeFailure::EmptyText:
            return "the text is empty: there is nothing to encode";
        case EncodeFailure::TooLong:
            return DescribeTooLong(outcome, request, textLength);
        case EncodeFailure::VersionTooSmall:
            return "version " + std::to_string(request.version) + " is too small for this text at level " +
                   LevelLetter(request.level) + ": it needs version " + std::to_string(outcome.neededVersion) +
                   " (give -v " + std::to_string(outcome.neededVersion) +
                   ", or leave out --strict-version to let it grow)";
        case EncodeFailure::Unexplained:
            return std::string("the library could not encode the text at level ") + LevelLetter(request.level) +
                   ", and gives no reason";
        default:
            return {};
    }
}

std::string DescribeSymbol(const Symbol& symbol) {
    char text[80];
    std::snprintf(text, sizeof text, "version %d, level %c, mask %d, %d x %d modules", symbol.version,
                  LevelLetter(symbol.level), symbol.mask, symbol.size, symbol.size);
    return text;
}

}  // namespace zel::cli
