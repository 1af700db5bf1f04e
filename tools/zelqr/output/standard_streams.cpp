/*
 * Writes a whole byte string to standard output and flushes it, so that an error held back by
 * buffering is returned.
 */
#include "output/standard_streams.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace zel::cli {

std::string WriteToStdout(const std::string& bytes) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0)
        return std::string("cannot write to standard output: ") + std::strerror(errno);
    return {};
}

}  // namespace zel::cli
