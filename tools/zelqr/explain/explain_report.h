#pragma once

#include <string>

#include "explain/library_stages.h"

namespace zel::cli {

// The explanation for people: segments, version search, codewords and blocks, mask scores.
std::string ExplanationText(const Explanation& explanation);
// The same numbers as one JSON object on one line, for scripts.
std::string ExplanationJson(const Explanation& explanation);

}  // namespace zel::cli
