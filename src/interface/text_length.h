#pragma once

#include <cstdint>

namespace zel {

// Bytes before the terminating NUL, 0 for a null pointer. Stops counting at `limit`
// so that an overlong text is rejected without being read to its end.
std::int32_t TextLength(const char* text, std::int32_t limit);

}  // namespace zel
