#pragma once

#include <cstdint>

namespace zel {

// Smallest version, from the group of `version` upwards, that holds the text at the
// stored level; leaves its stream in dataBits. 0 when the text fits no version.
std::int32_t FindSmallestVersion(std::int32_t version, const char* text, std::int32_t length);

}  // namespace zel
