#include "interface/text_length.h"

#include <cstring>

namespace zel {

// memchr behaves as if it read byte by byte and stopped at the first NUL, so it never reads
// past the end of a shorter text, however it is implemented.
std::int32_t TextLength(const char* text, std::int32_t limit) {
    if (text == nullptr || limit <= 0) return 0;
    const void* nul = std::memchr(text, '\0', static_cast<std::size_t>(limit));
    return nul == nullptr ? limit : static_cast<std::int32_t>(static_cast<const char*>(nul) - text);
}

}  // namespace zel
