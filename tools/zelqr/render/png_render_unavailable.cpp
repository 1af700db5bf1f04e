// Built where libpng is missing (Debian has none for MinGW); the command then refuses png and png32.
#include "render/renderers.h"

namespace zel::cli {

const char* PngMissingLibrary() { return "libpng"; }

std::string RenderPng(const Symbol&, const RenderStyle&) { return {}; }

std::string RenderPng32(const Symbol&, const RenderStyle&) { return {}; }

}  // namespace zel::cli
