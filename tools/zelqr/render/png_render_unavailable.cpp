// Built where libpng is missing (Debian has none for MinGW); the command then refuses png.
#include "render/renderers.h"

namespace zel::cli {

bool PngAvailable() { return false; }

bool RenderPng(const Symbol&, const ImageStyle&, std::string&) { return false; }

}  // namespace zel::cli
