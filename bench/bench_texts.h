#pragma once

#include <string>

namespace zel::test {

// The longest text of lower-case letters (one byte segment) that `version` holds at `level`.
std::string ByteCapacityText(int version, int level);
// Web addresses with a path and a query, a line each, as long as `version` holds at `level` in
// one byte segment.
std::string UrlText(int version, int level);
std::string RepeatedText(const std::string& pattern, size_t length);

}  // namespace zel::test
