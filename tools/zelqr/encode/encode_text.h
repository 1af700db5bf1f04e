#pragma once

#include <cstddef>
#include <string>

#include "symbol.h"

namespace zel::cli {

struct EncodeRequest {
    int level;
    int version;  // 0 for the smallest that fits
    bool strict;  // forbid growing past `version`
    int mask;     // -1 for the lowest penalty
};

enum class EncodeFailure { None, EmptyText, TooLong, VersionTooSmall, Unexplained };

struct EncodeOutcome {
    EncodeFailure failure = EncodeFailure::None;
    Symbol symbol;                // when failure is None
    int neededVersion = 0;        // VersionTooSmall: the version the text needs
    std::size_t longestFit = 0;   // TooLong: the longest prefix of the text that fits at the level
    int lowerLevelThatFits = -1;  // TooLong: the strongest lower level that holds the text, or -1
};

// Encodes through the library; when it refuses, asks it further questions to learn why.
EncodeOutcome EncodeText(const std::string& text, const EncodeRequest& request);

std::string DescribeFailure(const EncodeOutcome& outcome, const EncodeRequest& request, std::size_t textLength);

// "version 1, level M, mask 4, 21 x 21 modules"
std::string DescribeSymbol(const Symbol& symbol);

}  // namespace zel::cli
