#pragma once

// Windows only: the tool keeps text and names in UTF-8 (see main_win32.cpp), and the wide file
// functions take UTF-16.
#include <windows.h>

#include <string>

namespace zel::cli {

// Empty for an empty text or one that is not UTF-8.
inline std::wstring WideFromUtf8(const std::string& text) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    if (length <= 1) return {};
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), length);
    wide.pop_back();
    return wide;
}

}  // namespace zel::cli
