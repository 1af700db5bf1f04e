// zelqr drawing on a real terminal, a pseudo-terminal of a chosen width: a drawing wider than
// the terminal wraps and cannot be read, which zelqr says on standard error.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "tool_runner.h"

namespace {

struct TerminalRun {
    int status = -1;
    std::string screen;  // what the terminal received, its line breaks as CR LF
    std::string err;     // standard error, which goes to a file
};

// Runs zelqr with standard output on a pseudo-terminal `columns` wide (0: one that does not say)
// and the environment's TERM and COLUMNS replaced by `environment` (an empty value unsets).
TerminalRun RunOnTerminal(const std::vector<std::string>& arguments, unsigned short columns,
                          const std::vector<std::pair<std::string, std::string>>& environment) {
    TerminalRun run;
    winsize size{};
    size.ws_row = 50;
    size.ws_col = columns;
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) return run;
    char errName[] = "/tmp/zelqr-terminal-XXXXXX";
    const int err = mkstemp(errName);
    unlink(errName);
    std::vector<std::string> argv{zel::test::ZelqrPath()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const pid_t child = fork();
    if (child == 0) {
        const int none = open("/dev/null", O_RDONLY);
        dup2(none, STDIN_FILENO);
        dup2(slave, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        close(master);
        for (const auto& [name, value] : environment)
            value.empty() ? unsetenv(name.c_str()) : setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> args;
        for (std::string& argument : argv) args.push_back(argument.data());
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    close(slave);
    // Read while the child writes, so that it never waits on a full terminal; once it ends, the
    // master reads EIO.
    char buffer[4096];
    for (ssize_t got; (got = read(master, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR);)
        if (got > 0) run.screen.append(buffer, static_cast<std::size_t>(got));
    int wait = 0;
    if (child > 0 && waitpid(child, &wait, 0) == child && WIFEXITED(wait)) run.status = WEXITSTATUS(wait);
    close(master);
    lseek(err, 0, SEEK_SET);
    for (ssize_t got; (got = read(err, buffer, sizeof buffer)) > 0;)
        run.err.append(buffer, static_cast<std::size_t>(got));
    close(err);
    return run;
}

// 1200 letters in bytes are version 25 at level L: 117 modules, 125 columns with the margin.
const std::string VERSION_25(1200, 'a');

const std::string ADVICE =
    ", so its lines wrap and it will not read: make the text shorter, widen the terminal or make its font smaller, "
    "or write a file with -o FILE (such as -o symbol.png)\n";

TEST(TerminalWidth, ADrawingWiderThanTheTerminalIsToldWithTheColumnsItNeeds) {
    struct Case {
        std::vector<std::string> arguments;
        unsigned short columns;
        std::vector<std::pair<std::string, std::string>> environment;
        std::string err;
    };
    const Case cases[] = {
        {{VERSION_25},
         120,
         {{"TERM", ""}},
         "zelqr: warning: the drawing is 125 columns wide and the terminal 120" + ADVICE},
        // On a terminal that takes colour the default drawing is ansiutf8, as wide.
        {{VERSION_25},
         120,
         {{"TERM", "xterm-256color"}},
         "zelqr: warning: the drawing is 125 columns wide and the terminal 120" + ADVICE},
        {{VERSION_25}, 125, {{"TERM", "xterm"}}, ""},
        {{"-m", "1", VERSION_25}, 120, {{"TERM", "xterm"}}, ""},
        // The terminal's own width wins over COLUMNS, which is only a fallback.
        {{VERSION_25}, 200, {{"COLUMNS", "80"}}, ""},
        {{VERSION_25},
         0,
         {{"COLUMNS", "100"}},
         "zelqr: warning: the drawing is 125 columns wide and the terminal 100" + ADVICE},
        {{VERSION_25}, 0, {{"COLUMNS", ""}}, ""},
        // ascii takes two columns a module; a type of one column fits, and is named.
        {{"-t", "ascii", "HELLO"},
         40,
         {},
         "zelqr: warning: the drawing is 58 columns wide and the terminal 40, so its lines wrap and it will not "
         "read: make the text shorter, draw it in 29 columns with -t utf8, ansiutf8 or ansi256utf8, widen the "
         "terminal or make its font smaller, or write a file with -o FILE (such as -o symbol.png)\n"},
        {{"-t", "ascii", "HELLO"}, 58, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + " columns, " + c.arguments[0].substr(0, 8));
        const TerminalRun run = RunOnTerminal(c.arguments, c.columns, c.environment);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, c.err);
        EXPECT_TRUE(run.screen.find("\u2588") != std::string::npos || run.screen.find("##") != std::string::npos)
            << "nothing drawn";
    }
}

// Only what is drawn on the terminal is measured: a file, or a drawing piped on, is not.
TEST(TerminalWidth, OnlyADrawingOnTheTerminalIsMeasured) {
    zel::test::ScratchDirectory scratch;
    const TerminalRun toFile = RunOnTerminal({"-o", scratch.path + "/a.txt", VERSION_25}, 40, {});
    EXPECT_EQ(toFile.status, 0);
    EXPECT_EQ(toFile.err, "");
    EXPECT_NE(zel::test::ReadFile(scratch.path + "/a.txt").find("\u2588"), std::string::npos);
    const zel::test::RunResult piped =
        zel::test::RunProgram({zel::test::ZelqrPath(), VERSION_25}, "", {{"COLUMNS", "40"}});
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.err, "");
}

}  // namespace
