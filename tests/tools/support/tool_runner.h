#pragma once

// Runs a program as a user would, feeding standard input and collecting both outputs.
#include <string>
#include <utility>
#include <vector>

namespace zel::test {

struct RunResult {
    int status = -1;  // the exit status, or -1 when the program did not exit normally
    std::string out;
    std::string err;
};

RunResult RunProgram(const std::vector<std::string>& argv, const std::string& input = "",
                     const std::vector<std::pair<std::string, std::string>>& environment = {});

// The command-line encoder built with the tests.
const char* ZelqrPath();
RunResult RunZelqr(const std::vector<std::string>& arguments, const std::string& input = "");

// A fresh empty directory under the test's working directory, removed with its contents.
struct ScratchDirectory {
    std::string path;
    ScratchDirectory();
    ~ScratchDirectory();
    std::vector<std::string> Entries() const;  // sorted names, without . and ..
};

std::string ReadFile(const std::string& path);

// Forks a reader of the FIFO at `path`, which opens it (so that a writer waiting for a reader goes
// on), reads it to its end and exits; returns its process id for the caller to wait for.
int StartFifoReader(const std::string& path);

}  // namespace zel::test
