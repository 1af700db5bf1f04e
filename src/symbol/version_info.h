#pragma once

namespace zel {

// Both copies of the version word, for versions 7 and up.
void DrawVersionBits();

}  // namespace zel
