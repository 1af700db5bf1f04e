#pragma once

namespace zel {

// Finders, separators, format reservation, version information, alignment and timing.
void PlaceFunctionPatterns();
void DrawFinder(int x, int y);
void DrawAlignment(int x, int y);

}  // namespace zel
