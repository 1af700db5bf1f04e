/*
 * Works on the descriptor beneath a stream rather than through stdio, so reads, offsets and seeks
 * here agree with one another but not with bytes that fread has already buffered.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "text/input_file.h"

namespace zel::cli {

namespace {

FileIdentity IdentityOf(const struct stat& status) {
    // A pipe, terminal or directory comes back with `known` false, which SameFile never matches.
    if (!S_ISREG(status.st_mode)) return {};
    return {true, static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

}  // namespace

std::FILE* OpenForReading(const std::string& path) { return std::fopen(path.c_str(), "rb"); }

std::size_t ReadAvailable(std::FILE* stream, char* buffer, std::size_t size) {
    ssize_t got;
    // A signal that comes before any byte makes read fail with EINTR; reading again keeps that
    // from passing for the end.
    while ((got = read(fileno(stream), buffer, size)) < 0 && errno == EINTR) {
    }
    return got > 0 ? static_cast<std::size_t>(got) : 0;
}

std::int64_t OffsetOf(std::FILE* stream) { return lseek(fileno(stream), 0, SEEK_CUR); }

bool SeekTo(std::FILE* stream, std::int64_t offset) {
    return lseek(fileno(stream), static_cast<off_t>(offset), SEEK_SET) == offset;
}

FileIdentity IdentityOfStream(std::FILE* stream) {
    struct stat status;
    return fstat(fileno(stream), &status) == 0 ? IdentityOf(status) : FileIdentity{};
}

FileIdentity IdentityOfPath(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? IdentityOf(status) : FileIdentity{};
}

}  // namespace zel::cli
