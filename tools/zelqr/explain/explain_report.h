#pragma once

#include <string>

#include "explain/library_stages.h"

namespace zel::cli {

// `refusal` is the encode's message when it made no symbol, and empty when it made one: the
// explanation opens with that verdict, in the words the encode's message uses.

// The explanation for people: segments, version search, room left, codewords and blocks, the
// format and version words, mask scores.
std::string ExplanationText(const Explanation& explanation, const std::string& refusal);
// The same numbers as one JSON object on one line, for scripts.
std::string ExplanationJson(const Explanation& explanation, const std::string& refusal);

}  // namespace zel::cli
