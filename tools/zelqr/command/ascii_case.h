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

}  // namespace zel::cli
