#pragma once

namespace zel {

// Lays the codeword sequence into the data cells in the standard's zigzag order.
void PlaceDataModules();

}  // namespace zel
