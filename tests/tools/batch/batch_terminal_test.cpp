// zelqr --batch with standard error on a real terminal, a pseudo-terminal: -j N shows the bar of
// all its workers' lines, drawn by the parent, as -j 1 shows it, and ends with the count.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <regex>
#include <string>

#include "tool_runner.h"

namespace {

// What the terminal received into `screen`, until `seen` matches it (true) or zelqr has closed
// the terminal (false); a minute without a byte is taken as the end too, so that a fault fails
// rather than hangs.
bool ReadUntil(int master, std::string& screen, const std::regex& seen) {
    char buffer[4096];
    while (!std::regex_search(screen, seen)) {
        pollfd terminal{master, POLLIN, 0};
        if (poll(&terminal, 1, 60000) <= 0) return false;
        const ssize_t got = read(master, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        screen.append(buffer, static_cast<std::size_t>(got));
    }
    return true;
}

// Two workers over 300 named lines, the file of line 150 a FIFO: the worker of the even lines
// waits there for a reader, while the other does all its lines. The bar then stands at 150 + 74
// lines done, 22 of its 30 cells, whichever count first filled them; once the FIFO is read, the
// bar gives way to the count.
TEST(BatchTerminal, WorkersShowTheBarOfAllTheirLines) {
    zel::test::ScratchDirectory scratch;
    std::string lines;
    for (int i = 1; i <= 300; ++i) lines += "f" + std::to_string(i) + "\tTEXT " + std::to_string(i) + "\n";
    std::ofstream(scratch.path + "/lines.txt") << lines;
    const std::string fifo = scratch.path + "/f150.svg";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    std::fflush(nullptr);
    const pid_t zelqr = fork();
    if (zelqr == 0) {
        const int none = open("/dev/null", O_RDWR);
        dup2(none, STDIN_FILENO);
        dup2(none, STDOUT_FILENO);
        dup2(slave, STDERR_FILENO);
        close(master);
        if (chdir(scratch.path.c_str()) != 0) _exit(127);
        execl(zel::test::ZelqrPath(), "zelqr", "--batch", "lines.txt", "-j", "2", "-o", "%s.svg", nullptr);
        _exit(127);
    }
    close(slave);
    std::string screen;
    const bool standing = ReadUntil(master, screen, std::regex("\rzelqr: \\[#{22} {8}\\] 22[0-4]/300 lines$"));
    EXPECT_TRUE(standing) << screen;
    // The FIFO's reader, which lets the waiting worker go on.
    const pid_t reader = zel::test::StartFifoReader(fifo);
    ReadUntil(master, screen, std::regex("written\r\n$"));
    int status = 0;
    EXPECT_EQ(waitpid(zelqr, &status, 0), zelqr);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << screen;
    kill(reader, SIGKILL);  // where the worker never opened the FIFO
    waitpid(reader, nullptr, 0);
    close(master);
    const std::string end = "\r" + std::string(70, ' ') + "\rzelqr: 300 of 300 lines written\r\n";
    EXPECT_TRUE(screen.size() >= end.size() && screen.compare(screen.size() - end.size(), end.size(), end) == 0)
        << screen;
    EXPECT_EQ(scratch.Entries().size(), 301u);
}

}  // namespace
