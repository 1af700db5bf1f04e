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

// RenderUtf8's drawing in bright white half blocks on black, which reads on a terminal of any
// background; `invert` draws the dark modules in white, a negative as qrencode's ANSIUTF8i.
std::string RenderAnsiUtf8(const Symbol& symbol, const RenderStyle& style);

// The same in the 256-colour palette's white (231) and black (16).
std::string RenderAnsi256Utf8(const Symbol& symbol, const RenderStyle& style);

// Two spaces per module on the background colour 40 (black) or 47 (white), one row per line.
std::string RenderAnsi(const Symbol& symbol, const RenderStyle& style);

// The same in the 256-colour palette's black (16) and white (231).
std::string RenderAnsi256(const Symbol& symbol, const RenderStyle& style);

// Two characters per module, "##" for a dark one; `invert` swaps them.
std::string RenderAscii(const Symbol& symbol, const RenderStyle& style);

// One path for all dark modules over a light background, in module units, after an XML
// declaration unless `svgInline`; the width and height in centimetres at `dpi`, in pixels
// without one.
std::string RenderSvg(const Symbol& symbol, const RenderStyle& style);

// Encapsulated PostScript in points, one square per dark module over a background square.
std::string RenderEps(const Symbol& symbol, const RenderStyle& style);

// An X PixMap: a C array of rows, 'F' for a dark pixel and 'B' for a light one.
std::string RenderXpm(const Symbol& symbol, const RenderStyle& style);

// Binary PBM (P4), 1 for a dark pixel.
std::string RenderPbm(const Symbol& symbol, const RenderStyle& style);

// A two-colour palette PNG, one bit per pixel, with the resolution in a pHYs chunk unless `dpi`
// is 0. Empty when zlib fails.
std::string RenderPng(const Symbol& symbol, const RenderStyle& style);

// The same picture as 8-bit RGBA, four bytes per pixel.
std::string RenderPng32(const Symbol& symbol, const RenderStyle& style);

}  // namespace zel::cli
