#pragma once

#include <string>

namespace zel::cli {

// Writes `bytes` to a temporary file next to `path` and renames it over `path`, so that a
// failure at any step leaves no partial file behind. A symbolic link is followed, and the file
// it names is replaced. Devices and pipes (/dev/stdout, a FIFO), and a writable file in a folder
// that takes no new file, are written directly. Returns an error message, empty on success.
enum class Durability {
    EachFile,  // each file reaches the disk before it replaces the old one
    AtTheEnd,  // the caller flushes many files at once with FlushWrittenFiles
};
std::string WriteFileAtomically(const std::string& path, const std::string& bytes,
                                Durability durability = Durability::EachFile);

// Flushes the file system that holds `path` to disk: one wait for a whole batch, where a flush
// per file costs more than making the file.
void FlushWrittenFiles(const std::string& path);

}  // namespace zel::cli
