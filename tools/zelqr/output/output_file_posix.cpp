#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "output/ending_signals.h"
#include "output/output_file.h"

// zelqr resolves no name itself: the kernel does, when it opens the name as the shell's `>` opens
// it, and so applies its own rules (permissions, link loops, fs.protected_symlinks, fs.protected_
// regular, fs.protected_fifos). What zelqr then does is decided by the open descriptor alone.

namespace zel::cli {

namespace {

// A failure's message, and whether a batch can go on after it.
Written Unwritten(std::string message, bool repeats) {
    Written written;
    written.error = std::move(message);
    written.repeats = repeats;
    return written;
}

// The folder part and the last part of the name as given; the kernel resolves the folder part.
std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Causes that fail every other file of a batch as well.
bool FailsEveryFile(int error) { return error == ENOSPC || error == EDQUOT || error == EROFS || error == EIO; }

Written Failure(const std::string& path, const std::string& step, int error, bool everyFile = false) {
    return Unwritten("cannot write '" + path + "': " + step + std::strerror(error), everyFile || FailsEveryFile(error));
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

// The descriptor that /dev/stdout, /dev/fd/3 or /proc/self/fd/3 stands for, as the shell's own
// redirections take these names, or -1. Linux would open such a name as a new open of the file
// behind it, at its start, which ignores `>>` and writes over what the shell wrote before; a
// socket cannot be opened by name at all. Other spellings are found from the opened descriptor.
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

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool IsStandardOutput(const struct stat& file) {
    struct stat out;
    return fstat(STDOUT_FILENO, &out) == 0 && SameFile(file, out);
}

// Refusals that hold whatever the descriptor is: a picture on a terminal, and the text's own
// file, which a batch would go on reading.
Written Refusal(const std::string& path, int fd, const struct stat& file, const OutputRules& rules) {
    if (rules.binaryType != nullptr && isatty(fd))
        return Unwritten("cannot write '" + path + "': will not write " + rules.binaryType + " data to a terminal",
                         false);
    if (S_ISREG(file.st_mode) && rules.input.known && rules.input.device == static_cast<std::uint64_t>(file.st_dev) &&
        rules.input.file == static_cast<std::uint64_t>(file.st_ino))
        return Unwritten("cannot write '" + path + "': it is " + rules.inputName, true);
    return {};
}

Written WriteDescriptor(const std::string& path, int fd, const std::string& bytes, const OutputRules& rules) {
    struct stat file {};
    if (fstat(fd, &file) != 0) return Failure(path, "", errno);
    if (Written refused = Refusal(path, fd, file, rules); !refused.error.empty()) return refused;
    if (fd == STDOUT_FILENO) std::fflush(stdout);
    if (!WriteAll(fd, bytes)) return Failure(path, "", errno);
    return {};
}

// While a temporary file has a name, the signals that end the program remove it first. The name
// is set and cleared with those signals blocked, so the handler sees a whole one.
constexpr std::size_t FRESH_NAME_LENGTH = 15;  // ".zelqr-" and 8 letters
int pendingFolder = -1;
char pendingName[FRESH_NAME_LENGTH + 1] = "";

void RemoveTemporaryAndEnd(int signal) {
    if (pendingName[0] != '\0') unlinkat(pendingFolder, pendingName, 0);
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

// A short name, so that an output name of 255 bytes still leaves room for it beside it.
std::string FreshName() {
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
    std::string name = ".zelqr-";
    for (const unsigned char byte : random) name += letters[byte % (sizeof letters - 1)];
    return name;
}

// The new content is made in a file of its own in the output's folder: one without a name
// (O_TMPFILE), given one only when it is complete, where the file system has them, else a named
// one that an ending signal removes.
struct Temporary {
    int folder = -1;
    int fd = -1;
    std::string name;  // empty while the file has no name
};

bool CreateTemporary(Temporary& temporary) {
#ifdef O_TMPFILE
    // Naming the file later goes through /proc where the kernel does not let this user name it by
    // its descriptor; without /proc only root could.
    static const bool namesThroughProc = access("/proc/self/fd", X_OK) == 0;
    if (namesThroughProc) temporary.fd = openat(temporary.folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (temporary.fd >= 0) return true;
#endif
    CatchEndingSignals();
    const BlockedEndingSignals blocked;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary.name = FreshName();
        temporary.fd = openat(temporary.folder, temporary.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (temporary.fd >= 0 || errno != EEXIST) break;
    }
    if (temporary.fd < 0) {
        temporary.name.clear();
        return false;
    }
    pendingFolder = temporary.folder;
    std::memcpy(pendingName, temporary.name.c_str(), FRESH_NAME_LENGTH + 1);
    return true;
}

// The temporary file has become the output, or goes.
void ForgetTemporary(Temporary& temporary) {
    const int error = errno;
    if (!temporary.name.empty()) {
        const BlockedEndingSignals blocked;
        unlinkat(temporary.folder, temporary.name.c_str(), 0);
        temporary.name.clear();
        pendingName[0] = '\0';
    }
    if (temporary.fd >= 0) close(temporary.fd);
    temporary.fd = -1;
    errno = error;
}

bool LinkTemporary(const Temporary& temporary, const std::string& name) {
    // The descriptor itself names the file where the kernel lets this process do so (root, and
    // other users on newer kernels): one lookup fewer than through /proc. Elsewhere the refusal
    // says ENOENT or EPERM, and /proc names the file.
    if (linkat(temporary.fd, "", temporary.folder, name.c_str(), AT_EMPTY_PATH) == 0) return true;
    if (errno == EEXIST) return false;
    char self[32];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", temporary.fd);
    return linkat(AT_FDCWD, self, temporary.folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// Gives the complete temporary file the name `base` where no entry has it, not even a link:
// false, with EEXIST where one does, or with the system's error.
bool NameIfFree(Temporary& temporary, const std::string& base) {
    if (temporary.name.empty()) return LinkTemporary(temporary, base);
    const BlockedEndingSignals blocked;
#ifdef RENAME_NOREPLACE
    if (renameat2(temporary.folder, temporary.name.c_str(), temporary.folder, base.c_str(), RENAME_NOREPLACE) == 0) {
        temporary.name.clear();
        pendingName[0] = '\0';
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) return false;  // else this file system cannot rename so
#endif
    errno = EEXIST;  // taken as there: the open that follows tells
    return false;
}

// Gives the complete temporary file the name `base` over the entry that has it: a file without a
// name is linked under a short name first and renamed. On failure no name is left behind.
bool NameOver(Temporary& temporary, const std::string& base) {
    const BlockedEndingSignals blocked;
    for (int attempt = 0; temporary.name.empty() && attempt < 100; ++attempt) {
        const std::string name = FreshName();
        if (LinkTemporary(temporary, name)) temporary.name = name;
        else if (errno != EEXIST) return false;
    }
    if (temporary.name.empty() ||
        renameat(temporary.folder, temporary.name.c_str(), temporary.folder, base.c_str()) != 0)
        return false;
    temporary.name.clear();
    pendingName[0] = '\0';
    return true;
}

// The extended attributes' names of a file, each ended by a NUL; false where they cannot be read.
// A file system without them has none.
bool AttributeNames(int fd, std::string& names) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        const ssize_t size = flistxattr(fd, nullptr, 0);
        if (size <= 0) {
            names.clear();
            return size == 0 || errno == ENOTSUP;
        }
        names.resize(static_cast<std::size_t>(size));
        const ssize_t got = flistxattr(fd, names.data(), names.size());
        if (got >= 0) {
            names.resize(static_cast<std::size_t>(got));
            return true;
        }
        if (errno != ERANGE) return false;
    }
    return false;
}

bool AttributeValue(int fd, const char* name, std::string& value) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        const ssize_t size = fgetxattr(fd, name, nullptr, 0);
        if (size < 0) return false;
        value.resize(static_cast<std::size_t>(size));
        const ssize_t got = fgetxattr(fd, name, value.data(), value.size());
        if (got >= 0) {
            value.resize(static_cast<std::size_t>(got));
            return true;
        }
        if (errno != ERANGE) return false;
    }
    return false;
}

bool Listed(const std::string& names, const char* name) {
    for (std::size_t at = 0; at < names.size(); at += std::strlen(names.c_str() + at) + 1)
        if (std::strcmp(names.c_str() + at, name) == 0) return true;
    return false;
}

// The old file's extended attributes on the new one, ACLs among them (system.posix_acl_access),
// and none besides: the new file may have been given some of its own, such as its folder's
// default ACL. Only what differs is set, so that a label that the system gave both stays.
bool KeepExtendedAttributes(int old, int fresh) {
    std::string oldNames, freshNames, oldValue, freshValue;
    if (!AttributeNames(old, oldNames) || !AttributeNames(fresh, freshNames)) return false;
    for (std::size_t at = 0; at < freshNames.size(); at += std::strlen(freshNames.c_str() + at) + 1)
        if (!Listed(oldNames, freshNames.c_str() + at) && fremovexattr(fresh, freshNames.c_str() + at) != 0)
            return false;
    for (std::size_t at = 0; at < oldNames.size(); at += std::strlen(oldNames.c_str() + at) + 1) {
        const char* name = oldNames.c_str() + at;
        if (!AttributeValue(old, name, oldValue)) return false;
        if (AttributeValue(fresh, name, freshValue) && freshValue == oldValue) continue;
        if (fsetxattr(fresh, name, oldValue.data(), oldValue.size(), 0) != 0) return false;
    }
    return true;
}

// The old file's flags that a user may set (chattr's: no dump, no atime, ...) on the new one. A
// file system without flags has none to keep.
bool KeepFileFlags(int old, int fresh) {
    int oldFlags = 0, freshFlags = 0;
    if (ioctl(old, FS_IOC_GETFLAGS, &oldFlags) != 0) return errno == ENOTTY || errno == EOPNOTSUPP || errno == EINVAL;
    if (ioctl(fresh, FS_IOC_GETFLAGS, &freshFlags) != 0) return false;
    int wanted = (freshFlags & ~FS_FL_USER_MODIFIABLE) | (oldFlags & FS_FL_USER_MODIFIABLE);
    return wanted == freshFlags || ioctl(fresh, FS_IOC_SETFLAGS, &wanted) == 0;
}

// What cp --preserve=all keeps, on the new file: owner and group first (a change of owner clears
// the set-ID bits and file capabilities), the mode without the set-ID bits, as cp and the
// shell's `>` leave a program that a picture replaces, then the attributes and the flags.
bool KeepAttributes(int old, const struct stat& status, int fresh) {
    return fchown(fresh, status.st_uid, status.st_gid) == 0 && fchmod(fresh, status.st_mode & 01777) == 0 &&
           KeepExtendedAttributes(old, fresh) && KeepFileFlags(old, fresh);
}

// The file systems written in place since the last FlushWrittenFiles, each by a descriptor of a
// file on it; past the last slot, sync() flushes them all.
struct UnflushedFileSystems {
    dev_t devices[8];
    int descriptors[8];
    int count = 0;
    bool more = false;
};
UnflushedFileSystems unflushed;

void RememberForFlush(int fd, dev_t device) {
    for (int i = 0; i < unflushed.count; ++i)
        if (unflushed.devices[i] == device) return;
    const int kept = unflushed.count < 8 ? fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
    if (kept < 0) {
        unflushed.more = true;
        return;
    }
    unflushed.devices[unflushed.count] = device;
    unflushed.descriptors[unflushed.count++] = kept;
}

// Writes over the old content only once the new content is known to fit: the space is reserved
// first, and the part past the old end written before anything else, so that a full disk leaves
// the old file as it was. The ending signals wait until the file is whole, and another zelqr
// writing the same file (through another hard link) waits for the lock, so that neither cuts
// the other's content to its own length.
int WriteInPlace(int fd, const std::string& bytes, const OutputRules& rules) {
    int error = 0;
    {
        const BlockedEndingSignals blocked;
        struct stat status {};
        while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        if (fstat(fd, &status) != 0) error = errno;  // the length another writer left
        const std::size_t oldLength = static_cast<std::size_t>(status.st_size);
#ifdef FALLOC_FL_KEEP_SIZE
        if (error == 0 && !bytes.empty() &&
            fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes.size())) != 0 &&
            (errno == ENOSPC || errno == EDQUOT || errno == EFBIG))
            error = errno;
#endif
        if (error == 0 && bytes.size() > oldLength && !WriteAt(fd, bytes, oldLength, bytes.size())) {
            error = errno;
            if (ftruncate(fd, status.st_size) != 0) error = errno;
        }
        if (error == 0 && !WriteAt(fd, bytes, 0, std::min(oldLength, bytes.size()))) error = errno;
        if (error == 0 && bytes.size() < oldLength && ftruncate(fd, static_cast<off_t>(bytes.size())) != 0)
            error = errno;
        if (error == 0 && rules.durability == Durability::EachFile && fsync(fd) != 0) error = errno;
        if (error == 0 && rules.durability == Durability::AtTheEnd) RememberForFlush(fd, status.st_dev);
        flock(fd, LOCK_UN);
    }
    return error;
}

// A regular file, opened. Only where the folder entry `base` is that very file, with no other
// hard link, can a new file be renamed over it without changing what another name sees, and only
// where the new file keeps all that the old one has; then the old content stays whole until the
// new one, on the disk first, takes its place. Anything else is written in place: a link (its
// target may be in any folder), another hard link's file, a folder that takes no new file.
int WriteRegularFile(Temporary& temporary, const std::string& base, int fd, const struct stat& opened,
                     const std::string& bytes, const OutputRules& rules) {
    struct stat entry;
    if (temporary.fd >= 0 && opened.st_nlink == 1 &&
        fstatat(temporary.folder, base.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(entry, opened) &&
        KeepAttributes(fd, opened, temporary.fd)) {
        // A disk that failed to take the new content would fail in place too, after the old
        // content was gone: the old file stays as it is.
        if (fsync(temporary.fd) != 0) return errno;
        if (NameOver(temporary, base)) {
            const int closed = close(temporary.fd);
            temporary.fd = -1;
            return closed == 0 ? 0 : errno;
        }
    }
    return WriteInPlace(fd, bytes, rules);
}

// The output named `base` in `folder`, which the name no entry had has already failed to take.
Written WriteTakenName(const std::string& path, const std::string& folderName, Temporary& temporary,
                       const std::string& base, const std::string& bytes, const OutputRules& rules) {
    const int fd = openat(temporary.folder, base.c_str(), O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int error = errno;
        struct stat entry;
        // No entry there, not even a link: the folder is what takes no new file.
        if (temporary.fd < 0 && fstatat(temporary.folder, base.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0 &&
            errno == ENOENT)
            return Failure(path, "cannot create a file in '" + folderName + "': ", error, true);
        return Failure(path, "", error);
    }
    struct stat opened;
    Written written;
    if (fstat(fd, &opened) != 0) written = Failure(path, "", errno);
    else if (Written refused = Refusal(path, fd, opened, rules); !refused.error.empty()) written = refused;
    else if (IsStandardOutput(opened)) written = WriteDescriptor(path, STDOUT_FILENO, bytes, rules);
    else if (!S_ISREG(opened.st_mode) && !WriteAll(fd, bytes)) written = Failure(path, "", errno);
    else if (S_ISREG(opened.st_mode))
        if (const int error = WriteRegularFile(temporary, base, fd, opened, bytes, rules); error != 0)
            written = Failure(path, "", error);
    if (close(fd) != 0 && written.error.empty()) written = Failure(path, "", errno);
    return written;
}

// The folder that OutputRules::keepFolder keeps open, by the name it was opened by.
struct KeptFolder {
    std::string name;
    int fd = -1;
};
KeptFolder kept;

// The folder `name`, opened as a path only; with `keep`, the one kept from the last file where
// the name is the same.
int OpenFolder(const std::string& name, bool keep) {
    if (!keep) return open(name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (kept.fd >= 0 && kept.name == name) return kept.fd;
    ForgetKeptFolder();
    kept.fd = open(name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (kept.fd >= 0) kept.name = name;
    return kept.fd;
}

void CloseFolder(int fd) {
    if (fd != kept.fd) close(fd);
}

}  // namespace

void ForgetKeptFolder() {
    if (kept.fd >= 0) close(kept.fd);
    kept.fd = -1;
    kept.name.clear();
}

Written WriteFileAtomically(const std::string& path, const std::string& bytes, const OutputRules& rules) {
    if (const int descriptor = DescriptorNamed(path); descriptor >= 0)
        return WriteDescriptor(path, descriptor, bytes, rules);
    const std::string base = BaseNameOf(path);
    if (base.empty())
        return Unwritten("cannot write '" + path + "': the name ends in '/', so it names a directory", false);
    const std::string folderName = DirectoryOf(path);
    Temporary temporary;
    temporary.folder = OpenFolder(folderName, rules.keepFolder);
    if (temporary.folder < 0) return Failure(path, "cannot create a file in '" + folderName + "': ", errno, true);

    // The whole content first, in a file of its own, which then takes the name where no entry has
    // it: the usual case, a new file, and the same file for a replacement where the name is taken.
    Written written;
    bool done = false;
    if (CreateTemporary(temporary)) {
        if (!WriteAll(temporary.fd, bytes)) written = Failure(path, "", errno);
        else if (NameIfFree(temporary, base)) {
            done = true;
            // A batch of workers, which asks for new names only, may take the file back.
            struct stat made;
            if (rules.newNameOnly && fstat(temporary.fd, &made) == 0)
                written.made = {true, static_cast<std::uint64_t>(made.st_dev), static_cast<std::uint64_t>(made.st_ino)};
            if (close(temporary.fd) != 0) written = Failure(path, "", errno);
            temporary.fd = -1;
        }
    }
    if (!done && written.error.empty() && rules.newNameOnly) written.nameTaken = true;
    else if (!done && written.error.empty()) written = WriteTakenName(path, folderName, temporary, base, bytes, rules);
    ForgetTemporary(temporary);
    CloseFolder(temporary.folder);
    return written;
}

bool TakeBackNewFile(const std::string& path, const FileIdentity& made) {
    const int folder = open(DirectoryOf(path).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return false;
    struct stat entry;
    const std::string base = BaseNameOf(path);
    const bool removed = fstatat(folder, base.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 && made.known &&
                         static_cast<std::uint64_t>(entry.st_dev) == made.device &&
                         static_cast<std::uint64_t>(entry.st_ino) == made.file &&
                         unlinkat(folder, base.c_str(), 0) == 0;
    close(folder);
    return removed;
}

bool NamesStandardOutput(const std::string& path) {
    struct stat named;
    return DescriptorNamed(path) == STDOUT_FILENO || (stat(path.c_str(), &named) == 0 && IsStandardOutput(named));
}

std::string MakeFolders(const std::string& folder, bool* made) {
    const bool fresh = mkdir(folder.c_str(), 0777) == 0;  // the usual case in a batch: the parents are there
    if (made != nullptr) *made = fresh;
    const int error = fresh ? 0 : MakeFolderAndParents(folder);
    return error == 0 ? std::string() : std::strerror(error);
}

std::string FlushWrittenFiles() {
    int error = 0;
    for (int i = 0; i < unflushed.count; ++i) {
        if (syncfs(unflushed.descriptors[i]) != 0 && error == 0) error = errno;
        close(unflushed.descriptors[i]);
    }
    if (unflushed.more) sync();
    unflushed.count = 0;
    unflushed.more = false;
    return error == 0 ? std::string() : std::string("cannot flush the written files to disk: ") + std::strerror(error);
}

}  // namespace zel::cli
