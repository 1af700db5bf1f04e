#pragma once

#include <string>
#include <string_view>

namespace zel::cli {

// Option values and file extensions are compared in lower case; only ASCII letters change.
inline std::string LowerCase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// Messages name the picture types in capitals, as in "PNG and SVG".
inline std::string UpperCase(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

}  // namespace zel::cli
