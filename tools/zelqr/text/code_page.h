#pragma once

#include <string>

namespace zel::cli {

// The bytes of `character` in Windows code page 932 (Shift JIS with the NEC and IBM extensions),
// only when the code page maps them back to the same character; false otherwise.
bool Cp932Form(char32_t character, std::string& bytes);

}  // namespace zel::cli
