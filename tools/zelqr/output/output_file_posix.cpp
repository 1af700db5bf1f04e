#include "output/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace zel::cli {

namespace {

std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

// A new file gets the mode that open() would give it; a replaced file keeps its own.
mode_t ModeFor(const std::string& path) {
    struct stat existing;
    if (stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) return existing.st_mode & 07777;
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

std::string Failure(const std::string& path, const std::string& step, int error) {
    return "cannot write '" + path + "': " + step + std::strerror(error);
}

std::string WriteDevice(const std::string& path, const std::string& bytes) {
    const int fd = open(path.c_str(), O_WRONLY | O_TRUNC);
    if (fd < 0) return Failure(path, "", errno);
    const bool wrote = WriteAll(fd, bytes);
    const int writeError = errno;
    if (!wrote) {
        close(fd);
        return Failure(path, "", writeError);
    }
    if (close(fd) != 0) return Failure(path, "", errno);
    return {};
}

// Fills the open temporary file and moves it into place; the caller removes it on failure.
std::string FinishTemporary(int fd, const std::string& path, const std::string& bytes, Durability durability) {
    if (!WriteAll(fd, bytes)) return Failure(path, "", errno);
    if (fchmod(fd, ModeFor(path)) != 0) return Failure(path, "", errno);
    if (durability == Durability::EachFile && fsync(fd) != 0) return Failure(path, "", errno);
    return {};
}

// The file that `path` names once every symbolic link on the way is followed, as open() would,
// also where the last link points to a file not yet made. Loops end after 40 links, as the
// system's own limit does.
std::string FollowLinks(const std::string& path) {
    std::string current = path;
    for (int links = 0; links < 40; ++links) {
        struct stat entry;
        if (lstat(current.c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode)) return current;
        std::vector<char> target(static_cast<std::size_t>(entry.st_size > 0 ? entry.st_size : 4096) + 1);
        const ssize_t length = readlink(current.c_str(), target.data(), target.size() - 1);
        if (length < 0) return current;
        const std::string next(target.data(), static_cast<std::size_t>(length));
        current = next.front() == '/' ? next : DirectoryOf(current) + "/" + next;
    }
    return current;
}

// A folder that takes no new file can still hold a file that we may write.
bool WritableInPlace(const std::string& path, int createError) {
    struct stat existing;
    const bool refused = createError == EACCES || createError == EPERM || createError == EROFS;
    return refused && stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) &&
           access(path.c_str(), W_OK) == 0;
}

}  // namespace

// A link is followed and the file it names replaced, so the link stays a link.
std::string WriteFileAtomically(const std::string& requested, const std::string& bytes, Durability durability) {
    const std::string path = FollowLinks(requested);
    struct stat existing;
    if (stat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode) && !S_ISDIR(existing.st_mode))
        return WriteDevice(path, bytes);
    const std::string base = BaseNameOf(path);
    if (base.empty()) return "cannot write '" + path + "': the name ends in '/', so it names a directory";

    const std::string directory = DirectoryOf(path);
    std::string pattern = directory + "/." + base + ".XXXXXX";
    std::vector<char> temporary(pattern.begin(), pattern.end());
    temporary.push_back('\0');
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        const int error = errno;
        if (WritableInPlace(path, error)) return WriteDevice(path, bytes);
        return Failure(path, "cannot create a file in '" + directory + "': ", error);
    }

    std::string error = FinishTemporary(fd, path, bytes, durability);
    if (close(fd) != 0 && error.empty()) error = Failure(path, "", errno);
    if (error.empty() && rename(temporary.data(), path.c_str()) != 0) error = Failure(path, "", errno);
    if (!error.empty()) unlink(temporary.data());
    return error;
}

void FlushWrittenFiles(const std::string& path) {
#ifdef __linux__
    const int fd = open(DirectoryOf(FollowLinks(path)).c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0 && syncfs(fd) == 0) {
        close(fd);
        return;
    }
    if (fd >= 0) close(fd);
#endif
    sync();
}

}  // namespace zel::cli
