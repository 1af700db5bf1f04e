#include <windows.h>

#include "text/code_page.h"

namespace zel::cli {

bool Cp932Form(char32_t character, std::string& bytes) {
    // Code page 932 has nothing beyond the Basic Multilingual Plane, and no surrogate halves.
    if (character > 0xFFFF || (character >= 0xD800 && character <= 0xDFFF)) return false;
    const wchar_t wide = static_cast<wchar_t>(character);
    char buffer[8];
    BOOL usedDefault = FALSE;
    // Without best fit, a character the code page lacks is not swapped for a look-alike.
    const int length =
        WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, &wide, 1, buffer, sizeof buffer, nullptr, &usedDefault);
    if (length <= 0 || usedDefault) return false;
    wchar_t back[2];
    if (MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, buffer, length, back, 2) != 1 || back[0] != wide) return false;
    bytes.assign(buffer, static_cast<std::size_t>(length));
    return true;
}

}  // namespace zel::cli
