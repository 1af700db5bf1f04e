// Built where libpng is missing (Debian has none for MinGW); the command then refuses png.
#include "render/renderers.h"

namespace zel::cli {

const char* PngMissingLibrary() { return "libpng"; }

std::string RenderPng(const Symbol&, const RenderStyle&) { return {}; }

}  // namespace zel::cli
