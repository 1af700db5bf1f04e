#include "output/output_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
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

std::string Failure(const std::string& path, const std::string& step, int error) {
    return "cannot write '" + path + "': " + step + std::strerror(error);
}

// 0 or the errno of the step that failed; the parents are made only where the folder's own
// mkdir says they are missing, so an existing parent costs nothing.
int MakeFolderAndParents(const std::string& folder) {
    if (mkdir(folder.c_str(), 0777) == 0) return 0;
    int error = errno;
    if (error == ENOENT) {
        const std::size_t end = folder.find_last_not_of('/', folder.find_last_of('/'));
        if (folder.find_last_of('/') != std::string::npos && end != std::string::npos) {
            error = MakeFolderAndParents(folder.substr(0, end + 1));
            if (error != 0) return error;
            if (mkdir(folder.c_str(), 0777) == 0) return 0;
            error = errno;
        }
    }
    struct stat status;
    if (error == EEXIST) return stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
    return error;
}

bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote == 0) errno = EIO;
        if (wrote <= 0) return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

// Bytes [from, to) of `bytes` at the same offsets in the file.
bool WriteAt(int fd, const std::string& bytes, std::size_t from, std::size_t to) {
    while (from < to) {
        const ssize_t wrote = pwrite(fd, bytes.data() + from, to - from, static_cast<off_t>(from));
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote == 0) errno = EIO;
        if (wrote <= 0) return false;
        from += static_cast<std::size_t>(wrote);
    }
    return true;
}

// The descriptor that a name such as /dev/stdout, /dev/fd/3 or /proc/self/fd/3 stands for, or -1.
// Linux opens such a name as a new, truncating open of the file behind it, which would lose what
// the shell has written there before and ignore `>>`; the descriptor itself is written instead,
// as other systems do.
int DescriptorNamed(const std::string& path) {
    if (path == "/dev/stdin") return 0;
    if (path == "/dev/stdout") return 1;
    if (path == "/dev/stderr") return 2;
    for (const char* folder : {"/dev/fd/", "/proc/self/fd/", "/proc/thread-self/fd/"}) {
        if (path.rfind(folder, 0) != 0) continue;
        const std::string digits = path.substr(std::strlen(folder));
        if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
            return -1;
        return std::stoi(digits);
    }
    return -1;
}

// What a path names once every symbolic link on the way is followed: an open descriptor, or a
// name and its entry, which may not exist yet. A loop stops after 40 links, as the system's own
// limit does, and opening the path then reports it.
struct Target {
    int descriptor = -1;
    std::string path;
    bool exists = false;
    bool missing = false;  // no entry has the name, not even a link
    struct stat entry {};
};

Target FollowLinks(const std::string& path) {
    Target target;
    target.path = path;
    for (int links = 0; links <= 40; ++links) {
        target.descriptor = DescriptorNamed(target.path);
        if (target.descriptor >= 0) return target;
        target.exists = lstat(target.path.c_str(), &target.entry) == 0;
        target.missing = !target.exists && errno == ENOENT;
        if (!target.exists || !S_ISLNK(target.entry.st_mode)) return target;
        std::vector<char> link(static_cast<std::size_t>(std::max<off_t>(target.entry.st_size, 4096)) + 1);
        const ssize_t length = readlink(target.path.c_str(), link.data(), link.size() - 1);
        if (length <= 0) return target;
        const std::string next(link.data(), static_cast<std::size_t>(length));
        target.path = next.front() == '/' ? next : DirectoryOf(target.path) + "/" + next;
    }
    return target;
}

// While a temporary file has a name, SIGHUP, SIGINT and SIGTERM remove it before they end the
// program. The name is set and cleared with those signals blocked, so the handler sees a whole one.
constexpr int ENDING_SIGNALS[] = {SIGHUP, SIGINT, SIGTERM};
const char* volatile pendingTemporary = nullptr;

void RemoveTemporaryAndEnd(int signal) {
    if (pendingTemporary != nullptr) unlink(pendingTemporary);
    struct sigaction ending {};
    ending.sa_handler = SIG_DFL;
    sigaction(signal, &ending, nullptr);
    raise(signal);  // delivered, with the default action, once the handler returns
}

// Only where the signal would end the program anyway: one that is ignored stays ignored.
void CatchEndingSignals() {
    static bool caught = false;
    if (caught) return;
    caught = true;
    struct sigaction handler {};
    handler.sa_handler = RemoveTemporaryAndEnd;
    for (const int signal : ENDING_SIGNALS) sigaddset(&handler.sa_mask, signal);
    for (const int signal : ENDING_SIGNALS) {
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_DFL &&
            (current.sa_flags & SA_SIGINFO) == 0)
            sigaction(signal, &handler, nullptr);
    }
}

struct BlockedEndingSignals {
    sigset_t before;
    BlockedEndingSignals() {
        sigset_t blocked;
        sigemptyset(&blocked);
        for (const int signal : ENDING_SIGNALS) sigaddset(&blocked, signal);
        sigprocmask(SIG_BLOCK, &blocked, &before);
    }
    ~BlockedEndingSignals() {
        const int error = errno;
        sigprocmask(SIG_SETMASK, &before, nullptr);
        errno = error;
    }
};

// A short name beside the output, so that an output name of 255 bytes still leaves room for it.
std::string FreshName(const std::string& directory) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static unsigned counter = 0;
    unsigned char random[8];
    if (getentropy(random, sizeof random) != 0) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        const unsigned long long mixed = (static_cast<unsigned long long>(now.tv_nsec) * 2654435761u) ^
                                         (static_cast<unsigned long long>(getpid()) << 20) ^ ++counter;
        for (std::size_t i = 0; i < sizeof random; ++i) random[i] = static_cast<unsigned char>(mixed >> (i * 7));
    }
    std::string name = directory + "/.zelqr-";
    for (const unsigned char byte : random) name += letters[byte % (sizeof letters - 1)];
    return name;
}

// The new content is made in a file of its own: one without a name (O_TMPFILE), given a name only
// when it is complete, where the file system has them, else a named one that a signal removes.
struct Temporary {
    int fd = -1;
    std::string name;  // empty while the file has no name
};

// A file without a name in `directory`, or -1.
int OpenUnnamedTemporary(const std::string& directory) {
#ifdef O_TMPFILE
    // Naming the file later goes through /proc; without it, only root could.
    static const bool namesThroughProc = access("/proc/self/fd", X_OK) == 0;
    if (namesThroughProc) return open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
#endif
    static_cast<void>(directory);
    return -1;
}

bool CreateTemporary(const std::string& directory, Temporary& temporary) {
    temporary.fd = OpenUnnamedTemporary(directory);
    if (temporary.fd >= 0) return true;
    CatchEndingSignals();
    const BlockedEndingSignals blocked;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary.name = FreshName(directory);
        temporary.fd = open(temporary.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (temporary.fd >= 0 || errno != EEXIST) break;
    }
    if (temporary.fd < 0) return false;
    pendingTemporary = temporary.name.c_str();
    return true;
}

void DiscardTemporary(Temporary& temporary) {
    const int error = errno;
    const BlockedEndingSignals blocked;
    if (!temporary.name.empty()) unlink(temporary.name.c_str());
    pendingTemporary = nullptr;
    close(temporary.fd);
    errno = error;
}

bool LinkTemporary(int fd, const std::string& name) {
    // The descriptor itself names the file where the kernel lets this process do so (root, and
    // other users on newer kernels): one lookup fewer than through /proc. Elsewhere the refusal
    // says ENOENT or EPERM, and /proc names the file.
    if (linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return true;
    if (errno == EEXIST) return false;
    char self[32];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    return linkat(AT_FDCWD, self, AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// Gives the complete temporary file the name `path` where no file has it: false, with EEXIST
// where one does by now, or with the system's error.
bool NameIfFree(Temporary& temporary, const std::string& path) {
    if (temporary.name.empty()) return LinkTemporary(temporary.fd, path);  // no name for a signal to remove
    const BlockedEndingSignals blocked;
#ifdef RENAME_NOREPLACE
    if (renameat2(AT_FDCWD, temporary.name.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
        temporary.name.clear();
        pendingTemporary = nullptr;
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) return false;  // else this system cannot rename so
#endif
    errno = EEXIST;  // taken as there, so that the file goes the way of a replacement
    return false;
}

// Gives the complete temporary file the name `path`, over the file that has it: a file without a
// name is linked under a short name first and renamed. On failure no name is left behind.
bool NameTemporary(Temporary& temporary, const std::string& path) {
    const BlockedEndingSignals blocked;
    const bool unnamed = temporary.name.empty();
    for (int attempt = 0; temporary.name.empty() && attempt < 100; ++attempt) {
        const std::string name = FreshName(DirectoryOf(path));
        if (LinkTemporary(temporary.fd, name)) temporary.name = name;
        else if (errno != EEXIST) return false;
    }
    const bool renamed = !temporary.name.empty() && rename(temporary.name.c_str(), path.c_str()) == 0;
    const int error = errno;
    if (!renamed && unnamed && !temporary.name.empty()) unlink(temporary.name.c_str());
    if (renamed || unnamed) temporary.name.clear();
    if (renamed) pendingTemporary = nullptr;
    errno = error;
    return renamed;
}

// The new content linked straight to `path` where no entry has that name yet, the usual case in a
// batch: true when done. A taken name (a file, a link, a descriptor's name) or any failure leaves
// nothing behind and returns false, for the long way to look at the name and report.
bool LinkedToFreeName(const std::string& path, const std::string& bytes) {
    const int fd = OpenUnnamedTemporary(DirectoryOf(path));
    if (fd < 0) return false;
    const bool linked = WriteAll(fd, bytes) && LinkTemporary(fd, path);
    return close(fd) == 0 && linked;
}

struct Replacement {
    int error = 0;
    bool created = false;  // the temporary file could be made
    bool named = false;    // `path` names the new file
    bool synced = true;    // false when the disk failed to take the new content
};

// Makes `path` hold `bytes` through a temporary file. A replaced file's owner, group and mode go
// to the new one first; where the system refuses that, nothing is renamed.
Replacement ReplaceThroughTemporary(const std::string& path, const std::string& bytes, const struct stat* old,
                                    Durability durability) {
    Temporary temporary;
    if (!CreateTemporary(DirectoryOf(path), temporary)) return {errno, false, false};
    const bool written =
        WriteAll(temporary.fd, bytes) && (old == nullptr || (fchown(temporary.fd, old->st_uid, old->st_gid) == 0 &&
                                                             fchmod(temporary.fd, old->st_mode & 07777) == 0));
    // A name that no file had loses nothing if the system stops before the content is on disk, so
    // only a file that replaces another waits for the disk first.
    bool synced = true;
    const bool named =
        (written && old == nullptr && NameIfFree(temporary, path)) ||
        (written && (old != nullptr || errno == EEXIST) &&
         (synced = durability == Durability::AtTheEnd || fsync(temporary.fd) == 0) && NameTemporary(temporary, path));
    if (!named) {
        const int error = errno;
        DiscardTemporary(temporary);
        return {error, true, false, synced};
    }
    return {close(temporary.fd) == 0 ? 0 : errno, true, true, true};
}

// Writes over the old content only once the new content is known to fit: the space is reserved
// first, and the part past the old end written before anything else, so that a full disk leaves
// the old file as it was. The ending signals wait until the file is whole.
int WriteInPlace(int fd, off_t oldSize, const std::string& bytes, Durability durability) {
    const std::size_t oldLength = static_cast<std::size_t>(oldSize);
    int error = 0;
    {
        const BlockedEndingSignals blocked;
#ifdef FALLOC_FL_KEEP_SIZE
        if (!bytes.empty() && fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes.size())) != 0 &&
            (errno == ENOSPC || errno == EDQUOT || errno == EFBIG))
            error = errno;
#endif
        if (error == 0 && bytes.size() > oldLength && !WriteAt(fd, bytes, oldLength, bytes.size())) {
            error = errno;
            if (ftruncate(fd, oldSize) != 0) error = errno;
        }
        if (error == 0 && !WriteAt(fd, bytes, 0, std::min(oldLength, bytes.size()))) error = errno;
        if (error == 0 && bytes.size() < oldLength && ftruncate(fd, static_cast<off_t>(bytes.size())) != 0)
            error = errno;
    }
    if (error == 0 && durability == Durability::EachFile && fsync(fd) != 0) error = errno;
    return error;
}

// An existing file that the caller may write. It is replaced whole where that keeps what the
// shell's `>` would keep: the one name (other hard links see the change), the owner and group.
// Otherwise, or where no temporary file can be made or named there, it is written in place.
int WriteExistingFile(const Target& target, int fd, const struct stat& opened, const std::string& bytes,
                      Durability durability) {
    const bool sameEntry =
        target.exists && target.entry.st_dev == opened.st_dev && target.entry.st_ino == opened.st_ino;
    if (sameEntry && opened.st_nlink == 1) {
        const Replacement replaced = ReplaceThroughTemporary(target.path, bytes, &opened, durability);
        // A disk that failed to take the new content would fail in place too, after the old
        // content was gone: the old file stays as it is.
        if (replaced.named || !replaced.synced) return replaced.error;
    }
    return WriteInPlace(fd, opened.st_size, bytes, durability);
}

// Whether a file that existed was written since the last FlushWrittenFiles: new files alone have
// nothing to lose, and need no flush.
bool oldFileWritten = false;

std::string WriteDescriptor(const std::string& path, int fd, const std::string& bytes) {
    if (fd == STDOUT_FILENO) std::fflush(stdout);
    if (!WriteAll(fd, bytes)) return Failure(path, "", errno);
    return {};
}

}  // namespace

bool WriteToFreeName(const std::string& path, const std::string& bytes) {
    return DescriptorNamed(path) < 0 && !BaseNameOf(path).empty() && LinkedToFreeName(path, bytes);
}

std::string WriteFileAtomically(const std::string& path, const std::string& bytes, Durability durability) {
    return WriteToFreeName(path, bytes) ? std::string() : WriteToTakenName(path, bytes, durability);
}

std::string WriteToTakenName(const std::string& requested, const std::string& bytes, Durability durability) {
    const Target target = FollowLinks(requested);
    if (target.descriptor >= 0) return WriteDescriptor(requested, target.descriptor, bytes);
    if (BaseNameOf(target.path).empty())
        return "cannot write '" + requested + "': the name ends in '/', so it names a directory";

    // Opened as the shell's `>` would open it, without creating or truncating, so that the system
    // itself refuses what may not be written: permissions, link loops, directories, read-only mounts.
    // A name that the lookup found free would fail that open with ENOENT too.
    const int fd = target.missing ? -1 : open(requested.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 && !target.missing && errno != ENOENT) return Failure(requested, "", errno);
    if (fd < 0) {
        const Replacement made = ReplaceThroughTemporary(target.path, bytes, nullptr, durability);
        if (made.error == 0) return {};
        if (made.created) return Failure(requested, "", made.error);
        return Failure(requested, "cannot create a file in '" + DirectoryOf(target.path) + "': ", made.error);
    }

    struct stat opened;
    int error = fstat(fd, &opened) == 0 ? 0 : errno;
    // The shell's open also creates, which fs.protected_regular and protected_fifos refuse for
    // another user's file in a sticky world-writable folder; the same open gets the same answer.
    if (error == 0 && opened.st_uid != geteuid()) {
        const int again = open(requested.c_str(), O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC, 0666);
        error = again < 0 ? errno : close(again) != 0 ? errno : 0;
    }
    oldFileWritten = oldFileWritten || S_ISREG(opened.st_mode);
    if (error == 0 && S_ISREG(opened.st_mode)) error = WriteExistingFile(target, fd, opened, bytes, durability);
    else if (error == 0 && !WriteAll(fd, bytes)) error = errno;  // a device or a pipe, written as it is
    if (close(fd) != 0 && error == 0) error = errno;
    return error == 0 ? std::string() : Failure(requested, "", error);
}

std::string MakeFolders(const std::string& folder) {
    const int error = MakeFolderAndParents(folder);
    return error == 0 ? std::string() : std::strerror(error);
}

void FlushWrittenFiles(const std::string& path) {
    if (!oldFileWritten) return;
    oldFileWritten = false;
    const Target target = FollowLinks(path);
    if (target.descriptor >= 0) return;
#ifdef __linux__
    const int fd = open(DirectoryOf(target.path).c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0 && syncfs(fd) == 0) {
        close(fd);
        return;
    }
    if (fd >= 0) close(fd);
#endif
    sync();
}

}  // namespace zel::cli
