#pragma once

#include <string>

#include "render/style.h"
#include "symbol.h"

namespace zel::cli {

// What every output type's renderer looks like: the whole file or text, empty when it could
// not be made (no symbol draws as nothing).
using Renderer = std::string (*)(const Symbol& symbol, const RenderStyle& style);

// Two rows of modules per line with half blocks. By default the light modules are drawn, so
// that on a dark terminal the symbol shows dark on light as a camera expects; `invert` draws
// the dark ones instead, for a light terminal.
std::string RenderUtf8(const Symbol& symbol, const RenderStyle& style);

// Two characters per module, "##" for a dark one; `invert` swaps them.
std::string RenderAscii(const Symbol& symbol, const RenderStyle& style);

// One path for all dark modules over a light background, in module units.
std::string RenderSvg(const Symbol& symbol, const RenderStyle& style);

// Binary PBM (P4), 1 for a dark pixel.
std::string RenderPbm(const Symbol& symbol, const RenderStyle& style);

// A two-colour palette PNG, one bit per pixel. Empty when libpng fails.
std::string RenderPng(const Symbol& symbol, const RenderStyle& style);

// "libpng" in a build without it, where RenderPng makes nothing; nullptr otherwise.
const char* PngMissingLibrary();

}  // namespace zel::cli
