#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace zel::cli {

// Opens the file at `path` (UTF-8, as the command line gives it) for reading bytes; null with
// errno set when it cannot be opened.
std::FILE* OpenForReading(const std::string& path);

// Reads up to `size` bytes of what the stream has, waiting only while it has none, so that a line
// from a pipe is taken as soon as it comes. Returns 0 at the end, or on an error with errno set.
// The stream's own buffer is not used: read a stream either this way or through stdio.
std::size_t ReadAvailable(std::FILE* stream, char* buffer, std::size_t size);

// The stream's offset in its file, -1 where it has none; and a move back to one.
std::int64_t OffsetOf(std::FILE* stream);
bool SeekTo(std::FILE* stream, std::int64_t offset);

// Which file a stream or a name is, so that an output that would replace its own input can be
// refused, as cp refuses to copy a file onto itself.
struct FileIdentity {
    bool known = false;  // only a regular file has one here: a pipe or a terminal is never replaced
    std::uint64_t device = 0;
    std::uint64_t file = 0;
};
FileIdentity IdentityOfStream(std::FILE* stream);
// The file that `path` names once its links are followed; unknown when there is none yet.
FileIdentity IdentityOfPath(const std::string& path);

inline bool SameFile(const FileIdentity& a, const FileIdentity& b) {
    return a.known && b.known && a.device == b.device && a.file == b.file;
}

}  // namespace zel::cli
