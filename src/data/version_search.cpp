#include "data/version_search.h"

namespace zel {

// Not yet written: no text fits until the data encoding exists.
std::int32_t FindSmallestVersion(std::int32_t, const char*, std::int32_t) { return 0; }

}  // namespace zel
