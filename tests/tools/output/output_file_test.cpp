// Output files appear whole or not at all, and are written where and when the shell's `>` would
// write them.
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <pty.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "output/output_file.h"
#include "tool_runner.h"

namespace {

using zel::test::RunProgram;
using zel::test::RunResult;
using zel::test::ScratchDirectory;

void WriteText(const std::string& path, const std::string& text) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);
}

// What writing `bytes` to `path` as one zelqr run does says: the error, empty on success.
std::string WriteFile(const std::string& path, const std::string& bytes) {
    return zel::cli::WriteFileAtomically(path, bytes).error;
}

std::vector<std::string> EntriesOf(const std::string& folder) {
    std::vector<std::string> names;
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr) return names;
    while (const dirent* entry = readdir(listing))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.push_back(entry->d_name);
    closedir(listing);
    std::sort(names.begin(), names.end());
    return names;
}

struct stat StatOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info;
}

// The symbol zelqr makes for `text`, as it writes it to standard output.
std::string SymbolOf(const std::string& type, const std::string& text, const std::string& scale = "") {
    if (scale.empty()) return zel::test::RunZelqr({"-t", type, text}).out;
    return zel::test::RunZelqr({"-t", type, "-s", scale, text}).out;
}

// Runs `script` with sh in `folder`, with zelqr's path as $0.
RunResult RunShell(const std::string& folder, const std::string& script) {
    return RunProgram({"/bin/sh", "-c", "cd '" + folder + "' && " + script, zel::test::ZelqrPath()});
}

// The unprivileged user that the permission cases run as, switched to with setpriv; the scratch
// folder is opened to it.
struct Nobody {
    uid_t uid = 0;
    gid_t gid = 0;
    std::string whyNot;  // empty when the switch can be made

    explicit Nobody(const std::string& folder) {
        const passwd* user = getpwnam("nobody");
        if (geteuid() != 0) whyNot = "switching to the user nobody needs root";
        else if (access("/usr/bin/setpriv", X_OK) != 0) whyNot = "setpriv (util-linux) is missing";
        else if (user == nullptr) whyNot = "this system has no user nobody";
        if (!whyNot.empty()) return;
        uid = user->pw_uid;
        gid = user->pw_gid;
        if (Zelqr({"--version"}).status != 0)
            whyNot = std::string("the user nobody cannot run ") + zel::test::ZelqrPath();
        else if (chmod(folder.c_str(), 0755) != 0 || Run({"/usr/bin/test", "-x", folder}).status != 0)
            whyNot = "the user nobody cannot reach " + folder;
    }
    RunResult Run(const std::vector<std::string>& argv) const {
        std::vector<std::string> switched{"/usr/bin/setpriv", "--reuid=" + std::to_string(uid),
                                          "--regid=" + std::to_string(gid), "--clear-groups"};
        switched.insert(switched.end(), argv.begin(), argv.end());
        return RunProgram(switched);
    }
    RunResult Zelqr(const std::vector<std::string>& arguments) const {
        std::vector<std::string> argv{zel::test::ZelqrPath()};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return Run(argv);
    }
};

// Installs a seccomp filter of `rules` for this process's system calls, after a check that lets
// the calls of any other architecture pass; false where the machine's architecture is not known.
bool InstallSystemCallFilter(std::vector<sock_filter> rules) {
#if defined(__x86_64__)
    constexpr unsigned arch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    constexpr unsigned arch = AUDIT_ARCH_AARCH64;
#else
    return false;
#endif
    std::vector<sock_filter> filter = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, arch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
    };
    filter.insert(filter.end(), rules.begin(), rules.end());
    sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// Makes this process's file systems look like those without unnamed temporary files (O_TMPFILE),
// such as NFS: opening one fails as it fails there.
bool RefuseUnnamedTemporaryFiles() {
    return InstallSystemCallFilter({
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, O_TMPFILE & ~O_DIRECTORY, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    });
}

// Makes this process's kernel refuse to name a file by its descriptor alone, as kernels before
// the newer ones refuse it to users other than root: the name then goes through /proc.
bool RefuseLinksByDescriptor() {
    return InstallSystemCallFilter({
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_linkat, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[4])),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, AT_EMPTY_PATH, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOENT),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    });
}

// Makes every flush to disk in this process fail as a failing disk fails it, so that a test sees
// which writes wait for the disk.
bool FailFlushesToDisk() {
    return InstallSystemCallFilter({
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fsync, 3, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fdatasync, 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_syncfs, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EIO),
    });
}

// The signals whose default action ends the program, with a core or without, that a program
// writing a file may be sent: by a user, a timer, a closed pipe, or the file size limit (ulimit -f).
constexpr int ENDING_SIGNALS[] = {SIGHUP,  SIGINT,  SIGTERM, SIGQUIT, SIGUSR1,   SIGUSR2,
                                  SIGALRM, SIGPIPE, SIGXFSZ, SIGXCPU, SIGVTALRM, SIGPROF};

// The ways of making the temporary file: without a name, named by its descriptor or through
// /proc, and with a name where the file system has no unnamed files.
enum class Temporaries { Unnamed, UnnamedThroughProc, Named };
const char* NameOf(Temporaries kind) {
    return kind == Temporaries::Unnamed ? "unnamed" : kind == Temporaries::Named ? "named" : "named through /proc";
}

// A child process that writes `bytes` to `path` and exits; the parent waits for it unless told
// not to. The child's error message comes back through a pipe.
struct ChildWrite {
    pid_t pid = -1;
    int messages = -1;

    ChildWrite(Temporaries kind, const std::string& path, const std::string& bytes, bool flushesFail = false) {
        int ends[2];
        if (pipe(ends) != 0) return;
        std::fflush(nullptr);
        pid = fork();
        if (pid == 0) {
            close(ends[0]);
            // Ended by these signals as a program run from a terminal is, whatever ran the tests.
            for (const int signal : ENDING_SIGNALS) {
                struct sigaction current {};
                if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
                    std::signal(signal, SIG_DFL);
            }
            if (kind == Temporaries::Named && !RefuseUnnamedTemporaryFiles()) _exit(2);
            if (kind == Temporaries::UnnamedThroughProc && !RefuseLinksByDescriptor()) _exit(2);
            if (flushesFail && !FailFlushesToDisk()) _exit(2);
            const std::string error = WriteFile(path, bytes);
            const bool sent = write(ends[1], error.data(), error.size()) == static_cast<ssize_t>(error.size());
            _exit(sent ? 0 : 1);
        }
        close(ends[1]);
        messages = ends[0];
    }
    // The child's message and its wait status.
    std::pair<std::string, int> Wait() {
        std::string message;
        char buffer[512];
        ssize_t got;
        while ((got = read(messages, buffer, sizeof buffer)) > 0) message.append(buffer, static_cast<std::size_t>(got));
        close(messages);
        int status = -1;
        waitpid(pid, &status, 0);
        return {message, status};
    }
};

std::string WriteInChild(Temporaries kind, const std::string& path, const std::string& bytes,
                         bool flushesFail = false) {
    ChildWrite child(kind, path, bytes, flushesFail);
    EXPECT_GT(child.pid, 0);
    const auto [message, status] = child.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << NameOf(kind) << ": wait status " << status;
    return message;
}

TEST(OutputFile, WritesANewFileWithTheUsualMode) {
    ScratchDirectory scratch;
    const std::string path = scratch.path + "/out.svg";
    const mode_t mask = umask(022);
    EXPECT_EQ(WriteFile(path, "content"), "");
    umask(mask);
    EXPECT_EQ(zel::test::ReadFile(path), "content");
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
    EXPECT_EQ(scratch.Entries(), std::vector<std::string>{"out.svg"});
}

TEST(OutputFile, ReplacesAnExistingFileWholeAndKeepsItsMode) {
    ScratchDirectory scratch;
    const std::string path = scratch.path + "/out.txt";
    ASSERT_EQ(WriteFile(path, "a much longer first content"), "");
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    EXPECT_EQ(WriteFile(path, "short"), "");
    EXPECT_EQ(zel::test::ReadFile(path), "short");
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(scratch.Entries(), std::vector<std::string>{"out.txt"});
}

TEST(OutputFile, ADirectoryIsNotWritten) {
    ScratchDirectory scratch;
    const std::string path = scratch.path + "/taken";
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    ASSERT_EQ(zel::test::ReadFile(path), "");
    const std::string error = WriteFile(path, "content");
    EXPECT_EQ(error, "cannot write '" + path + "': Is a directory");
    EXPECT_EQ(scratch.Entries(), std::vector<std::string>{"taken"});
}

TEST(OutputFile, SaysWhichDirectoryCannotTakeTheFile) {
    ScratchDirectory scratch;
    const std::string path = scratch.path + "/missing/out.png";
    EXPECT_EQ(WriteFile(path, "content"), "cannot write '" + path + "': cannot create a file in '" + scratch.path +
                                              "/missing': No such file or directory");
    EXPECT_EQ(WriteFile(scratch.path + "/", "content"),
              "cannot write '" + scratch.path + "/': the name ends in '/', so it names a directory");
    EXPECT_TRUE(scratch.Entries().empty());
}

// A link names the file to write: that file is replaced, the link stays, and a link to a file
// not yet made makes it where the link points.
TEST(OutputFile, WritesTheFileALinkNamesAndKeepsTheLink) {
    ScratchDirectory scratch;
    const std::string target = scratch.path + "/target.svg";
    const std::string link = scratch.path + "/link.svg";
    ASSERT_EQ(WriteFile(target, "old"), "");
    ASSERT_EQ(chmod(target.c_str(), 0600), 0);
    ASSERT_EQ(symlink("target.svg", link.c_str()), 0);
    EXPECT_EQ(WriteFile(link, "new content"), "");
    struct stat info;
    ASSERT_EQ(lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(zel::test::ReadFile(target), "new content");
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    const std::string dangling = scratch.path + "/dangling.png";
    ASSERT_EQ(symlink("made.png", dangling.c_str()), 0);
    EXPECT_EQ(WriteFile(dangling, "made"), "");
    EXPECT_EQ(zel::test::ReadFile(scratch.path + "/made.png"), "made");
    ASSERT_EQ(lstat(dangling.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(scratch.Entries(), (std::vector<std::string>{"dangling.png", "link.svg", "made.png", "target.svg"}));
}

// A folder that takes no new file: read-only for a user, immutable for root, who passes over
// permissions. A file there that may be written is written in place.
TEST(OutputFile, WritesAWritableFileInAFolderThatTakesNoNewFile) {
    ScratchDirectory scratch;
    const std::string folder = scratch.path + "/closed";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    const std::string path = folder + "/out.txt";
    ASSERT_EQ(WriteFile(path, "a longer old content"), "");
    const bool root = geteuid() == 0;
    const std::string close = root ? "chattr +i '" + folder + "' 2>/dev/null" : "chmod 555 '" + folder + "'";
    const std::string open = root ? "chattr -i '" + folder + "'" : "chmod 755 '" + folder + "'";
    if (std::system(close.c_str()) != 0) GTEST_SKIP() << "this file system cannot close a folder to root";
    const std::string written = WriteFile(path, "new");
    const std::string refused = WriteFile(folder + "/other.txt", "new");
    ASSERT_EQ(std::system(open.c_str()), 0);
    EXPECT_EQ(written, "");
    EXPECT_EQ(zel::test::ReadFile(path), "new");
    EXPECT_NE(refused.find("cannot create a file in '" + folder + "'"), std::string::npos) << refused;
    struct stat info;
    EXPECT_NE(stat((folder + "/other.txt").c_str(), &info), 0);
}

TEST(OutputFile, WritesDevicesDirectly) {
    EXPECT_EQ(WriteFile("/dev/null", "content"), "");
    EXPECT_EQ(WriteFile("/dev/full", "content"), "cannot write '/dev/full': No space left on device");
}

// Case by case, what the shell leaves in the file when zelqr writes the named descriptor from
// inside a redirection: the text before it and after it stay, and `>>` appends.
TEST(OutputFile, DescriptorNamesWriteToTheOpenDescriptor) {
    const std::string hello = SymbolOf("ascii", "hello");
    ASSERT_FALSE(hello.empty());
    const struct {
        const char* script;
        std::string expected;  // what out.txt holds afterwards
    } cases[] = {
        {"printf 'precious\\n' >out.txt; \"$0\" -o /dev/stdout -t ascii hello >>out.txt", "precious\n" + hello},
        {"{ echo HEADER; \"$0\" -o /dev/stdout -t ascii hello; echo FOOTER; } >out.txt",
         "HEADER\n" + hello + "FOOTER\n"},
        {"printf 'precious\\n' >out.txt; \"$0\" -o /dev/fd/3 -t ascii hello 3>>out.txt", "precious\n" + hello},
        {"{ echo HEADER; \"$0\" -o /proc/self/fd/1 -t ascii hello; } >out.txt", "HEADER\n" + hello},
        {"\"$0\" -o /dev/stdout -t ascii hello | cat >out.txt", hello},
        {"\"$0\" -o /proc/self/fd/1 -t ascii hello | cat >out.txt", hello},
        {"ln -s /dev/stdout link; echo HEADER >out.txt; \"$0\" -o link -t ascii hello >>out.txt; rm link",
         "HEADER\n" + hello},
        // Any spelling of standard output is standard output, `>>` kept; --info and --explain then
        // go to standard error, as with -o -.
        {"printf 'precious\\n' >out.txt; \"$0\" -o /dev/./fd/1 -t ascii hello >>out.txt", "precious\n" + hello},
        {"printf 'precious\\n' >out.txt; \"$0\" -o /dev/../proc/self/fd/1 -t ascii hello >>out.txt",
         "precious\n" + hello},
        {"\"$0\" -o /dev/stdout --info -t ascii hello >out.txt 2>/dev/null", hello},
        {"\"$0\" -o /dev/fd/1 --explain -t ascii hello >out.txt 2>/dev/null", hello},
        {"\"$0\" -o /dev/./stdout --info -t ascii hello >out.txt 2>/dev/null", hello},
        // A deleted file is still written through its descriptor, and no new file appears.
        {"exec 3<>gone.txt; rm gone.txt; \"$0\" -o /proc/self/fd/3 -t ascii hello && cat /dev/fd/3 >out.txt", hello},
    };
    for (const auto& c : cases) {
        ScratchDirectory scratch;
        const RunResult run = RunShell(scratch.path, c.script);
        EXPECT_EQ(run.status, 0) << c.script << "\n" << run.err;
        EXPECT_EQ(zel::test::ReadFile(scratch.path + "/out.txt"), c.expected) << c.script;
        EXPECT_EQ(scratch.Entries(), std::vector<std::string>{"out.txt"}) << c.script;
    }
}

// A socket cannot be opened by name at all; its descriptor can be written.
TEST(OutputFile, WritesASocketThroughItsDescriptor) {
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    EXPECT_EQ(WriteFile("/dev/fd/" + std::to_string(ends[0]), "through the socket"), "");
    close(ends[0]);
    char got[64] = "";
    EXPECT_EQ(read(ends[1], got, sizeof got), 18);
    EXPECT_STREQ(got, "through the socket");
    close(ends[1]);
    EXPECT_EQ(WriteFile("/dev/fd/999", "x"), "cannot write '/dev/fd/999': Bad file descriptor");
}

// As the shell's `>` and cp decide: a file that the user may not write is left alone with the
// system's message, whoever owns the folder; one that may be written keeps its owner.
TEST(OutputFile, AFileTheUserMayNotWriteIsRefused) {
    ScratchDirectory scratch;
    const Nobody nobody(scratch.path);
    if (!nobody.whyNot.empty()) GTEST_SKIP() << nobody.whyNot;
    const std::string symbol = SymbolOf("svg", "hi", "1");
    const struct {
        const char* name;
        mode_t folderMode;
        bool nobodysFile;  // else root's
        mode_t fileMode;
        bool written;
    } cases[] = {
        {"own read-only file", 0755, true, 0444, false},
        {"root's file in a sticky world-writable folder", 01777, false, 0644, false},
        {"root's file in a world-writable folder", 0777, false, 0644, false},
        {"root's writable file in a world-writable folder", 0777, false, 0666, true},
    };
    for (const auto& c : cases) {
        const std::string folder = scratch.path + "/" + c.name;
        const std::string path = folder + "/keep.svg";
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        if (c.nobodysFile) {
            ASSERT_EQ(chown(folder.c_str(), nobody.uid, nobody.gid), 0);
        }
        ASSERT_EQ(chmod(folder.c_str(), c.folderMode), 0);
        WriteText(path, "precious");
        if (c.nobodysFile) {
            ASSERT_EQ(chown(path.c_str(), nobody.uid, nobody.gid), 0);
        }
        ASSERT_EQ(chmod(path.c_str(), c.fileMode), 0);

        const RunResult run = nobody.Zelqr({"-s", "1", "-o", path, "hi"});
        if (c.written) {
            EXPECT_EQ(run.status, 0) << c.name << ": " << run.err;
            EXPECT_EQ(zel::test::ReadFile(path), symbol) << c.name;
        } else {
            EXPECT_EQ(run.status, 3) << c.name;
            EXPECT_EQ(run.err, "zelqr: cannot write '" + path + "': Permission denied\n") << c.name;
            EXPECT_EQ(zel::test::ReadFile(path), "precious") << c.name;
        }
        const struct stat after = StatOf(path);
        EXPECT_EQ(after.st_uid, c.nobodysFile ? nobody.uid : 0u) << c.name;
        EXPECT_EQ(after.st_mode & 07777, c.fileMode) << c.name;
    }
}

// Mounts a small tmpfs on `folder` for the length of a test.
struct SmallFileSystem {
    std::string folder;
    bool mounted = false;
    explicit SmallFileSystem(const std::string& at) : folder(at) {
        mounted = mkdir(at.c_str(), 0755) == 0 && mount("tmpfs", at.c_str(), "tmpfs", 0, "size=64k,mode=0755") == 0;
    }
    ~SmallFileSystem() {
        if (mounted) umount2(folder.c_str(), MNT_DETACH);
    }
};

// Fills the file system that holds `folder` until nothing more fits.
void Fill(const std::string& folder) {
    const int fd = open((folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'f');
    while (write(fd, block.data(), block.size()) > 0) {
    }
    const std::string byte(1, 'f');
    while (write(fd, byte.data(), 1) > 0) {
    }
    close(fd);
}

// A file written in place, in a folder where nobody may make no new file: when the new content
// does not fit, whether the disk is full or the file may grow no further, the old content stays
// as it was.
TEST(OutputFile, InPlaceTheOldContentStaysWhenTheNewOneDoesNotFit) {
    ScratchDirectory scratch;
    const Nobody nobody(scratch.path);
    if (!nobody.whyNot.empty()) GTEST_SKIP() << nobody.whyNot;
    const std::string old = SymbolOf("pbm", "hi", "1");
    ASSERT_LT(old.size(), 1000u);

    const std::string closed = scratch.path + "/closed";
    ASSERT_EQ(mkdir(closed.c_str(), 0755), 0);
    WriteText(closed + "/old.pbm", old);
    ASSERT_EQ(chown((closed + "/old.pbm").c_str(), nobody.uid, nobody.gid), 0);
    const RunResult limited =
        nobody.Run({"/bin/sh", "-c", "trap '' XFSZ; exec prlimit --fsize=2000 \"$0\" -s 20 -o \"$1\" hi",
                    zel::test::ZelqrPath(), closed + "/old.pbm"});
    EXPECT_EQ(limited.err, "zelqr: cannot write '" + closed + "/old.pbm': File too large\n");
    EXPECT_EQ(limited.status, 3);
    EXPECT_EQ(zel::test::ReadFile(closed + "/old.pbm"), old);
    const RunResult fits = nobody.Zelqr({"-s", "4", "-o", closed + "/old.pbm", "hello"});
    EXPECT_EQ(fits.status, 0) << fits.err;
    EXPECT_EQ(zel::test::ReadFile(closed + "/old.pbm"), SymbolOf("pbm", "hello", "4"));

    const SmallFileSystem full(scratch.path + "/full");
    if (!full.mounted) GTEST_SKIP() << "cannot mount a tmpfs here (" << std::strerror(errno) << ")";
    WriteText(full.folder + "/old.pbm", old);
    ASSERT_EQ(chown((full.folder + "/old.pbm").c_str(), nobody.uid, nobody.gid), 0);
    Fill(full.folder);
    const RunResult run = nobody.Zelqr({"-s", "20", "-o", full.folder + "/old.pbm", "hi"});
    EXPECT_EQ(run.err, "zelqr: cannot write '" + full.folder + "/old.pbm': No space left on device\n");
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(zel::test::ReadFile(full.folder + "/old.pbm"), old);
}

// A replaced file keeps its other names, owner, group and mode, as the shell's `>` and cp keep
// them: root writing a user's file leaves it the user's, and a hard link sees the new content.
TEST(OutputFile, AReplacedFileKeepsItsLinksOwnerAndGroup) {
    ScratchDirectory scratch;
    const std::string path = scratch.path + "/linked.svg";
    const std::string other = scratch.path + "/other name.svg";
    WriteText(path, "a longer old content");
    ASSERT_EQ(link(path.c_str(), other.c_str()), 0);
    EXPECT_EQ(WriteFile(path, "new"), "");
    EXPECT_EQ(zel::test::ReadFile(other), "new");
    EXPECT_EQ(StatOf(other).st_ino, StatOf(path).st_ino);
    EXPECT_EQ(StatOf(path).st_nlink, 2u);
    EXPECT_EQ(scratch.Entries(), (std::vector<std::string>{"linked.svg", "other name.svg"}));

    const Nobody nobody(scratch.path);
    if (!nobody.whyNot.empty()) GTEST_SKIP() << nobody.whyNot;
    const std::string users = scratch.path + "/users.svg";
    WriteText(users, "old");
    ASSERT_EQ(chown(users.c_str(), nobody.uid, nobody.gid), 0);
    ASSERT_EQ(chmod(users.c_str(), 0640), 0);
    EXPECT_EQ(WriteFile(users, "root's content"), "");
    EXPECT_EQ(zel::test::ReadFile(users), "root's content");
    struct stat info = StatOf(users);
    EXPECT_EQ(info.st_uid, nobody.uid);
    EXPECT_EQ(info.st_gid, nobody.gid);
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    // The user's own file whose group the user is not in: the group cannot go to a new file.
    const std::string grouped = scratch.path + "/grouped.svg";
    WriteText(grouped, "old");
    ASSERT_EQ(chown(grouped.c_str(), nobody.uid, 0), 0);
    ASSERT_EQ(chmod(grouped.c_str(), 0664), 0);
    ASSERT_EQ(chmod(scratch.path.c_str(), 0777), 0);
    const RunResult run = nobody.Zelqr({"-s", "1", "-o", grouped, "hi"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(zel::test::ReadFile(grouped), SymbolOf("svg", "hi", "1"));
    info = StatOf(grouped);
    EXPECT_EQ(info.st_uid, nobody.uid);
    EXPECT_EQ(info.st_gid, 0u);
    EXPECT_EQ(info.st_mode & 07777, 0664u);
    ASSERT_EQ(chmod(scratch.path.c_str(), 0755), 0);
}

// A loop of symbolic links fails as the shell's `>` fails on it, and the links stay.
TEST(OutputFile, ALinkLoopIsRefused) {
    ScratchDirectory scratch;
    ASSERT_EQ(symlink("b.svg", (scratch.path + "/a.svg").c_str()), 0);
    ASSERT_EQ(symlink("a.svg", (scratch.path + "/b.svg").c_str()), 0);
    ASSERT_EQ(symlink("self.svg", (scratch.path + "/self.svg").c_str()), 0);
    for (const char* name : {"/a.svg", "/self.svg"}) {
        const std::string path = scratch.path + name;
        EXPECT_EQ(WriteFile(path, "content"), "cannot write '" + path + "': " + std::strerror(ELOOP));
    }
    struct stat info;
    for (const char* name : {"/a.svg", "/b.svg", "/self.svg"}) {
        ASSERT_EQ(lstat((scratch.path + name).c_str(), &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode)) << name;
    }
    EXPECT_EQ(scratch.Entries(), (std::vector<std::string>{"a.svg", "b.svg", "self.svg"}));
}

// Names up to the system's limit of 255 bytes are made and replaced, whichever way the temporary
// file is made; one byte more fails with the system's message, as in the shell.
TEST(OutputFile, WritesNamesUpToTheLongestTheSystemTakes) {
    for (const Temporaries kind : {Temporaries::Unnamed, Temporaries::UnnamedThroughProc, Temporaries::Named}) {
        ScratchDirectory scratch;
        for (const std::size_t length : {248u, 251u, 255u}) {
            const std::string path = scratch.path + "/" + std::string(length - 4, 'n') + ".svg";
            EXPECT_EQ(WriteInChild(kind, path, "made"), "") << NameOf(kind) << " " << length;
            EXPECT_EQ(WriteInChild(kind, path, "replaced"), "") << NameOf(kind) << " " << length;
            EXPECT_EQ(zel::test::ReadFile(path), "replaced") << NameOf(kind) << " " << length;
        }
        EXPECT_EQ(scratch.Entries().size(), 3u) << NameOf(kind);
        const std::string tooLong = scratch.path + "/" + std::string(252, 'n') + ".svg";
        EXPECT_EQ(WriteInChild(kind, tooLong, "x"), "cannot write '" + tooLong + "': " + std::strerror(ENAMETOOLONG));
        EXPECT_EQ(scratch.Entries().size(), 3u) << NameOf(kind);
    }
}

// A file that replaces another reaches the disk before it takes the name, so that a crash leaves
// the old file or the new one; a new name has nothing to lose and does not wait for the disk.
// With every flush failing, only the replacement fails.
TEST(OutputFile, OnlyAReplacementWaitsForTheDisk) {
    for (const Temporaries kind : {Temporaries::Unnamed, Temporaries::UnnamedThroughProc, Temporaries::Named}) {
        ScratchDirectory scratch;
        const std::string path = scratch.path + "/out.png";
        EXPECT_EQ(WriteInChild(kind, path, "made", true), "") << NameOf(kind);
        EXPECT_EQ(zel::test::ReadFile(path), "made") << NameOf(kind);
        EXPECT_EQ(WriteInChild(kind, path, "replaced", true), "cannot write '" + path + "': " + std::strerror(EIO))
            << NameOf(kind);
        // The disk that failed the replacement gets no second try in place: the old file stays.
        EXPECT_EQ(zel::test::ReadFile(path), "made") << NameOf(kind);
        EXPECT_EQ(scratch.Entries(), std::vector<std::string>{"out.png"}) << NameOf(kind);
    }
}

// Another user's writable file in a sticky world-writable folder such as /tmp: zelqr does what
// the shell's `>` does with it there (written in place unless fs.protected_regular forbids it).
TEST(OutputFile, AnotherUsersFileInAStickyFolderIsWrittenAsTheShellWould) {
    ScratchDirectory scratch;
    const Nobody nobody(scratch.path);
    if (!nobody.whyNot.empty()) GTEST_SKIP() << nobody.whyNot;
    const std::string folder = scratch.path + "/sticky";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(chmod(folder.c_str(), 01777), 0);
    for (const char* name : {"/by shell", "/by zelqr"}) {
        WriteText(folder + name, "precious");
        ASSERT_EQ(chmod((folder + name).c_str(), 0666), 0);
    }
    const RunResult shell = nobody.Run({"/bin/sh", "-c", "echo new >\"$0\"", folder + "/by shell"});
    const RunResult run = nobody.Zelqr({"-s", "1", "-t", "svg", "-o", folder + "/by zelqr", "hi"});
    EXPECT_EQ(run.status == 0, shell.status == 0) << shell.err << run.err;
    if (shell.status == 0) {
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(zel::test::ReadFile(folder + "/by zelqr"), SymbolOf("svg", "hi", "1"));
    } else {
        EXPECT_EQ(run.err, "zelqr: cannot write '" + folder + "/by zelqr': Permission denied\n");
        EXPECT_EQ(zel::test::ReadFile(folder + "/by zelqr"), "precious");
    }
    EXPECT_EQ(StatOf(folder + "/by zelqr").st_uid, 0u);
    EXPECT_EQ(StatOf(folder + "/by zelqr").st_mode & 07777, 0666u);
    EXPECT_EQ(EntriesOf(folder), (std::vector<std::string>{"by shell", "by zelqr"}));
}

// Whether process `pid` has a file open in `folder` other than `path`: the temporary file.
bool HasTemporaryOpen(pid_t pid, const std::string& folder, const std::string& path) {
    const std::string descriptors = "/proc/" + std::to_string(pid) + "/fd";
    bool found = false;
    for (const std::string& fd : EntriesOf(descriptors)) {
        char target[4096];
        const ssize_t length = readlink((descriptors + "/" + fd).c_str(), target, sizeof target - 1);
        if (length <= 0) continue;
        const std::string name(target, static_cast<std::size_t>(length));
        found = found || (name.rfind(folder + "/", 0) == 0 && name != path);
    }
    return found;
}

// An ending signal while the new content is being written ends the program and leaves the old
// file as it was, or the new one whole, and no temporary file.
TEST(OutputFile, AnEndingSignalDuringTheWriteLeavesNoTemporaryFile) {
    const std::string content(32 << 20, 'n');
    for (const Temporaries kind : {Temporaries::Unnamed, Temporaries::Named}) {
        for (const int signal : ENDING_SIGNALS) {
            ScratchDirectory scratch;
            const std::string path = scratch.path + "/out.pbm";
            const std::string where = std::string(NameOf(kind)) + ", " + strsignal(signal);
            bool caught = false;
            for (int attempt = 0; attempt < 20 && !caught; ++attempt) {
                WriteText(path, "old");
                ChildWrite child(kind, path, content);
                ASSERT_GT(child.pid, 0);
                siginfo_t ended{};
                while (!caught &&
                       waitid(P_PID, static_cast<id_t>(child.pid), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                       ended.si_pid == 0)
                    caught = HasTemporaryOpen(child.pid, scratch.path, path);
                if (caught) kill(child.pid, signal);
                const auto [message, status] = child.Wait();
                if (caught) {
                    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << where << ": status " << status;
                }
                const std::string left = zel::test::ReadFile(path);
                EXPECT_TRUE(left == "old" || left == content) << where << ": " << left.size() << " bytes left";
                EXPECT_EQ(scratch.Entries(), std::vector<std::string>{"out.pbm"}) << where;
            }
            EXPECT_TRUE(caught) << where << ": the write always ended before it could be interrupted";
        }
    }
}

// Sets a sysctl such as fs.protected_symlinks for the length of a test and puts the old value
// back; whyNot says why it cannot be set.
struct Sysctl {
    std::string file;
    std::string before;
    std::string whyNot;
    Sysctl(const std::string& name, const std::string& value) {
        file = "/proc/sys/" + name;
        for (char& c : file)
            if (c == '.') c = '/';
        std::ifstream in(file);
        if (!std::getline(in, before)) {
            whyNot = "this kernel has no " + name;
            return;
        }
        if (!Set(value)) whyNot = "cannot set " + name + " (not root, or a container that forbids it)";
    }
    ~Sysctl() {
        if (whyNot.empty()) Set(before);
    }
    bool Set(const std::string& value) const {
        std::ofstream out(file);
        out << value << "\n";
        out.flush();
        return out.good();
    }
};

// A sticky world-writable folder, as /tmp is, with an entry that the user nobody plants there.
struct StickyFolder {
    std::string path;
    StickyFolder(const std::string& scratch, const Nobody& nobody, const std::string& plant) {
        path = scratch + "/sticky";
        EXPECT_EQ(mkdir(path.c_str(), 0755), 0);
        EXPECT_EQ(chmod(path.c_str(), 01777), 0);
        EXPECT_EQ(nobody.Run({"/bin/sh", "-c", "cd \"$0\" && " + plant, path}).status, 0) << plant;
    }
};

// The kernel's own rules for links and FIFOs in sticky world-writable folders apply to zelqr as
// they apply to the shell's `>`: root following another user's link there, in one file or a
// batch, or opening another user's FIFO there, gets "Permission denied" at once.
TEST(OutputFile, TheKernelsRulesForStickyFoldersHold) {
    ScratchDirectory scratch;
    const Nobody nobody(scratch.path);
    if (!nobody.whyNot.empty()) GTEST_SKIP() << nobody.whyNot;
    const Sysctl symlinks("fs.protected_symlinks", "1");
    if (!symlinks.whyNot.empty()) GTEST_SKIP() << symlinks.whyNot;
    const Sysctl fifos("fs.protected_fifos", "1");
    if (!fifos.whyNot.empty()) GTEST_SKIP() << fifos.whyNot;
    const StickyFolder sticky(scratch.path, nobody,
                              "ln -s ../victim.png qr.png && ln -s ../victim.png 1.png && mkfifo fifo");
    const std::string victim = scratch.path + "/victim.png";
    const RunResult shell = RunShell(sticky.path, "echo x >qr.png");
    ASSERT_NE(shell.status, 0) << "the shell itself follows the link";
    const struct {
        std::vector<std::string> arguments;
        std::string error;
    } cases[] = {
        {{"-o", sticky.path + "/qr.png", "hi"},
         "zelqr: cannot write '" + sticky.path + "/qr.png': Permission denied\n"},
        {{"--batch", "-", "-o", sticky.path + "/%d.png"},
         "zelqr: line 1: cannot write '" + sticky.path + "/1.png': Permission denied\n"},
        // Refused at once, where waiting for a reader would never end: no reader comes.
        {{"-t", "svg", "-o", sticky.path + "/fifo", "hi"},
         "zelqr: cannot write '" + sticky.path + "/fifo': Permission denied\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv{"/usr/bin/timeout", "60", zel::test::ZelqrPath()};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        const RunResult run = RunProgram(argv, "hi\n");
        EXPECT_EQ(run.status, 3) << c.arguments[1];
        EXPECT_EQ(run.err.substr(0, c.error.size()), c.error) << run.err;
        struct stat info;
        EXPECT_NE(lstat(victim.c_str(), &info), 0) << c.arguments[1] << ": the link was followed";
    }
}

// A replacement keeps what cp --preserve=all keeps: ACLs (the access ACL's mask is the group's
// mode), extended attributes, file flags; the set-user-ID and set-group-ID bits go, as they go
// when cp or the shell's `>` write the file.
TEST(OutputFile, AReplacementKeepsAclsAttributesAndFlags) {
    for (const char* tool : {"/usr/bin/setfacl", "/usr/bin/setfattr", "/usr/bin/chattr"})
        if (access(tool, X_OK) != 0) GTEST_SKIP() << tool << " is missing (acl, attr, e2fsprogs)";
    const struct {
        const char* what;
        const char* set;    // run on the old file f.png
        const char* shown;  // what must read the same before and after
    } cases[] = {
        {"an ACL", "chmod 640 f.png && setfacl -m u:daemon:rw f.png", "getfacl -p f.png; stat -c %a f.png"},
        {"an extended attribute", "setfattr -n user.origin -v kept f.png", "getfattr -d f.png"},
        {"a file flag", "chattr +d f.png", "lsattr f.png | cut -d' ' -f1"},
    };
    const std::string symbol = SymbolOf("png", "hi");
    for (const auto& c : cases) {
        ScratchDirectory scratch;
        WriteText(scratch.path + "/f.png", "old");
        if (RunShell(scratch.path, c.set).status != 0) {
            std::printf("skipped %s: this file system does not take one\n", c.what);
            continue;
        }
        const RunResult before = RunShell(scratch.path, c.shown);
        const RunResult run = RunShell(scratch.path, "\"$0\" -o f.png hi");
        EXPECT_EQ(run.status, 0) << c.what << ": " << run.err;
        EXPECT_EQ(zel::test::ReadFile(scratch.path + "/f.png"), symbol) << c.what;
        EXPECT_EQ(RunShell(scratch.path, c.shown).out, before.out) << c.what;
        EXPECT_EQ(scratch.Entries(), std::vector<std::string>{"f.png"}) << c.what;
    }
    ScratchDirectory scratch;
    const std::string program = scratch.path + "/program.png";
    WriteText(program, "old");
    ASSERT_EQ(chmod(program.c_str(), 06755), 0);
    EXPECT_EQ(WriteFile(program, "new"), "");
    EXPECT_EQ(StatOf(program).st_mode & 07777, 0755u);
}

// The user daemon, given rw on a file of mode 640 by an ACL, may still write it after zelqr
// replaced it: the ACL is what decides, not the mode alone.
TEST(OutputFile, AUserThatAnAclLetsWriteStillMay) {
    ScratchDirectory scratch;
    if (geteuid() != 0 || access("/usr/bin/setfacl", X_OK) != 0) GTEST_SKIP() << "needs root and setfacl (acl)";
    ASSERT_EQ(chmod(scratch.path.c_str(), 0755), 0);
    const std::string path = scratch.path + "/f.png";
    WriteText(path, "old");
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    if (RunShell(scratch.path, "setfacl -m u:daemon:rw f.png").status != 0) GTEST_SKIP() << "no ACLs here";
    EXPECT_EQ(WriteFile(path, "new"), "");
    const RunResult daemon = RunProgram(
        {"/usr/bin/setpriv", "--reuid=daemon", "--regid=daemon", "--clear-groups", "/usr/bin/test", "-w", path});
    EXPECT_EQ(daemon.status, 0) << "daemon lost its access";
    EXPECT_EQ(StatOf(path).st_mode & 0777, 0660u) << "the group's bits are the ACL's mask";
}

// zelqr run on a terminal, as its standard output and controlling terminal: its status and all
// that the terminal shows.
RunResult RunOnTerminal(const std::vector<std::string>& arguments) {
    RunResult result;
    int terminal = -1;
    std::fflush(nullptr);
    const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (pid == 0) {
        std::vector<char*> argv{const_cast<char*>(zel::test::ZelqrPath())};
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (pid < 0) return result;
    char buffer[4096];
    ssize_t got;
    while ((got = read(terminal, buffer, sizeof buffer)) > 0) result.out.append(buffer, static_cast<std::size_t>(got));
    close(terminal);
    int status = 0;
    waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// PNG bytes never go to a terminal, whatever name -o gives it; text drawings do.
TEST(OutputFile, PicturesAreNotWrittenToATerminalByAnyName) {
    for (const char* name : {"/dev/stdout", "/dev/tty", "/dev/fd/1", "/dev/./stdout"}) {
        const RunResult run = RunOnTerminal({"-o", name, "-t", "png", "hi"});
        EXPECT_EQ(run.status, 3) << name;
        EXPECT_EQ(run.out.find("PNG"), std::string::npos) << name;
        EXPECT_NE(run.out.find("will not write png data to a terminal"), std::string::npos) << name << ": " << run.out;
        const RunResult drawn = RunOnTerminal({"-o", name, "-t", "ascii", "hi"});
        EXPECT_EQ(drawn.status, 0) << name << ": " << drawn.out;
        EXPECT_NE(drawn.out.find("##"), std::string::npos) << name;
    }
}

// Two zelqr writing one file through two hard links at once: each result is one of the two
// symbols whole, as the shell's `>` leaves one or the other.
TEST(OutputFile, TwoWritersOfOneFileLeaveOneWholeSymbol) {
    ScratchDirectory scratch;
    const std::string large = SymbolOf("pbm", "hi", "9");
    const std::string small = SymbolOf("pbm", "hello", "1");
    const RunResult run = RunShell(scratch.path,
                                   "echo old >a.pbm && ln a.pbm b.pbm && i=0 && while [ $i -lt 150 ]; do "
                                   "\"$0\" -s 9 -o a.pbm hi & \"$0\" -s 1 -o b.pbm hello; wait; cp a.pbm r$i; "
                                   "i=$((i+1)); done");
    ASSERT_EQ(run.status, 0) << run.err;
    int cut = 0;
    for (int i = 0; i < 150; ++i) {
        const std::string result = zel::test::ReadFile(scratch.path + "/r" + std::to_string(i));
        cut += result != large && result != small;
    }
    EXPECT_EQ(cut, 0) << "of 150 results";
    EXPECT_EQ(StatOf(scratch.path + "/a.pbm").st_ino, StatOf(scratch.path + "/b.pbm").st_ino);
}

// A file that replaces another reaches the disk before it takes the name in a batch too, where
// files written in place wait for the batch's end: then the flush's failure is reported.
TEST(OutputFile, ABatchsReplacementWaitsForTheDiskAndItsEndFlushIsChecked) {
    ScratchDirectory scratch;
    const std::string path = scratch.path + "/out.png";
    const std::string linked = scratch.path + "/linked.png";
    WriteText(path, "old");
    WriteText(linked, "old");
    ASSERT_EQ(link(linked.c_str(), (scratch.path + "/other.png").c_str()), 0);
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (!FailFlushesToDisk()) _exit(2);
        zel::cli::OutputRules rules;
        rules.durability = zel::cli::Durability::AtTheEnd;
        const zel::cli::Written replaced = zel::cli::WriteFileAtomically(path, "new", rules);
        const zel::cli::Written inPlace = zel::cli::WriteFileAtomically(linked, "new", rules);
        const std::string flushed = zel::cli::FlushWrittenFiles();
        _exit((replaced.error.empty() ? 0 : 4) | (inPlace.error.empty() ? 0 : 8) | (flushed.empty() ? 0 : 16));
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 4 | 16) << "4: the replacement failed, 8: the write in place, 16: the flush";
    EXPECT_EQ(zel::test::ReadFile(path), "old");
}

}  // namespace
