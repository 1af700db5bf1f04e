#pragma once

#include <string>

#include "command/options.h"
#include "symbol.h"

namespace zel::cli {

struct ImageStyle {
    int margin;  // quiet zone in modules
    int scale;   // pixels per module
    Colour dark;
    Colour light;
};

// Two rows of modules per line with half blocks. By default the light modules are drawn, so
// that on a dark terminal the symbol shows dark on light as a camera expects; `invert` draws
// the dark ones instead, for a light terminal.
std::string RenderUtf8(const Symbol& symbol, int margin, bool invert);

// Two characters per module, "##" for a dark one; `invert` swaps them.
std::string RenderAscii(const Symbol& symbol, int margin, bool invert);

// One path for all dark modules over a light background, in module units.
std::string RenderSvg(const Symbol& symbol, const ImageStyle& style);

// Binary PBM (P4), 1 for a dark pixel.
std::string RenderPbm(const Symbol& symbol, const ImageStyle& style);

// A two-colour palette PNG, one bit per pixel. False when libpng fails.
bool RenderPng(const Symbol& symbol, const ImageStyle& style, std::string& png);

// False in a build without libpng.
bool PngAvailable();

}  // namespace zel::cli
