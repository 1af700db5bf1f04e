#pragma once

#include <string>

namespace zel::cli {

// Writes `bytes` to a temporary file next to `path` and renames it over `path`, so that a
// failure at any step leaves no partial file behind. A symbolic link is followed, and the file
// it names is replaced. Devices and pipes (/dev/stdout, a FIFO), and a writable file in a folder
// that takes no new file, are written directly. Returns an error message, empty on success.
std::string WriteFileAtomically(const std::string& path, const std::string& bytes);

}  // namespace zel::cli
