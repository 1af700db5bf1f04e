#pragma once

#include <string>

namespace zelbench {

// The longest text of lower-case letters (one byte segment) that `version` holds at `level`.
std::string ByteCapacityText(int version, int level);
std::string RepeatedText(const std::string& pattern, size_t length);

}  // namespace zelbench
