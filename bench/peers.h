#pragma once

#include <string>

namespace zelbench {

// Each returns the symbol's side in modules, or 0 when the peer failed or is absent.
// mask -1 lets the peer choose its mask.
int EncodeWithQrencode(const std::string& text, int version, int level, int mask);
int EncodeWithZxing(const std::string& text, int level);
bool HaveQrencode();
bool HaveZxing();

}  // namespace zelbench
