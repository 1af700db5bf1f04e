#pragma once

namespace zel {

// Both copies of the format word for the stored level and `mask`, and the fixed dark module.
void DrawFormatBits(int mask);

}  // namespace zel
