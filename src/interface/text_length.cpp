#include "interface/text_length.h"

namespace zel {

std::int32_t TextLength(const char* text, std::int32_t limit) {
    if (text == nullptr) return 0;
    std::int32_t length = 0;
    while (length < limit && text[length] != '\0') ++length;
    return length;
}

}  // namespace zel
