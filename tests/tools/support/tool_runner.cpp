/*
 * Runs child processes with files as their standard streams and gathers what they leave behind. A
 * run writes the input to a temporary file, forks, waits for the child to end and only then reads
 * the two output files back. Using files rather than pipes means that a child with much output
 * cannot block on a full pipe while the parent waits. The remaining helpers give tests a
 * directory, file contents and a FIFO reader.
 */
#include "tool_runner.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace zel::test {

namespace {

int TemporaryFile(const std::string& contents) {
    char name[] = "/tmp/zelqr-test-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) return -1;
    // The open descriptor keeps the file alive without its name, so the system removes it once the
    // last descriptor is closed.
    unlink(name);
    if (write(fd, contents.data(), contents.size()) != static_cast<ssize_t>(contents.size())) return -1;
    lseek(fd, 0, SEEK_SET);
    return fd;
}

std::string ReadAll(int fd) {
    std::string text;
    // The child wrote through a duplicate of this descriptor, which shares its offset, so reading
    // has to go back to the start.
    lseek(fd, 0, SEEK_SET);
    char buffer[8192];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(got));
    close(fd);
    return text;
}

[[noreturn]] void ExecChild(const std::vector<std::string>& argv, int in, int out, int err,
                            const std::vector<std::pair<std::string, std::string>>& environment) {
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    // Set after the fork, so the variables reach the program but not the test process.
    for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    // No PATH search is made, so the first argument must be a path. On success execv does not
    // return; otherwise the child ends with status 127, skipping the exit handlers it inherited.
    execv(args[0], args.data());
    _exit(127);
}

}  // namespace

RunResult RunProgram(const std::vector<std::string>& argv, const std::string& input,
                     const std::vector<std::pair<std::string, std::string>>& environment) {
    RunResult result;
    const int in = TemporaryFile(input);
    const int out = TemporaryFile("");
    const int err = TemporaryFile("");
    if (in < 0 || out < 0 || err < 0) return result;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) ExecChild(argv, in, out, err, environment);
    int wait = 0;
    // A child killed by a signal leaves the status at -1.
    if (child > 0 && waitpid(child, &wait, 0) == child && WIFEXITED(wait)) result.status = WEXITSTATUS(wait);
    close(in);
    result.out = ReadAll(out);
    result.err = ReadAll(err);
    return result;
}

const char* ZelqrPath() { return ZELQR_TOOL_PATH; }

RunResult RunZelqr(const std::vector<std::string>& arguments, const std::string& input) {
    std::vector<std::string> argv{ZelqrPath()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunProgram(argv, input);
}

ScratchDirectory::ScratchDirectory() {
    char name[] = "zelqr-scratch-XXXXXX";
    const char* made = mkdtemp(name);
    // The absolute path stays valid if the test changes its working directory. If no directory
    // could be made, path stays empty and the destructor removes nothing.
    if (made != nullptr) path = std::filesystem::absolute(made).string();
}

ScratchDirectory::~ScratchDirectory() {
    if (!path.empty()) std::filesystem::remove_all(path);
}

std::vector<std::string> ScratchDirectory::Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

int StartFifoReader(const std::string& path) {
    std::fflush(nullptr);
    const pid_t reader = fork();
    if (reader == 0) {
        // Blocks in the child until a writer opens the FIFO, so the caller gets the process id
        // without waiting.
        const int fd = open(path.c_str(), O_RDONLY);
        char buffer[4096];
        while (fd >= 0 && read(fd, buffer, sizeof buffer) > 0) {
        }
        _exit(0);
    }
    return reader;
}

}  // namespace zel::test
