/*
 * Asks the kernel about descriptors 0 to 2 on each call, keeping no state, so call order does not
 * matter.
 */
#include <sys/ioctl.h>
#include <unistd.h>

#include "output/standard_streams.h"

namespace zel::cli {

void PrepareStandardStreams() {}

bool StdinIsTerminal() { return isatty(STDIN_FILENO) != 0; }
bool StdoutIsTerminal() { return isatty(STDOUT_FILENO) != 0; }
bool StderrIsTerminal() { return isatty(STDERR_FILENO) != 0; }

int StdoutTerminalColumns() {
    winsize size{};
    // The ioctl fails when output is a pipe or a file, which gives 0.
    return ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

bool StdoutConsoleTakesColour() { return false; }

}  // namespace zel::cli
