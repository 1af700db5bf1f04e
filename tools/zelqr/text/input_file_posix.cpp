#include <sys/stat.h>

#include "text/input_file.h"

namespace zel::cli {

namespace {

FileIdentity IdentityOf(const struct stat& status) {
    if (!S_ISREG(status.st_mode)) return {};
    return {true, static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

}  // namespace

std::FILE* OpenForReading(const std::string& path) { return std::fopen(path.c_str(), "rb"); }

FileIdentity IdentityOfStream(std::FILE* stream) {
    struct stat status;
    return fstat(fileno(stream), &status) == 0 ? IdentityOf(status) : FileIdentity{};
}

FileIdentity IdentityOfPath(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? IdentityOf(status) : FileIdentity{};
}

}  // namespace zel::cli
