/*
 * Prints an error, with a pointer to --help for usage errors, and passes the status through so
 * that a caller can report and return in one statement.
 */
#include "command/diagnostics.h"

#include <cstdio>

namespace zel::cli {

int ReportError(int status, const std::string& message) {
    std::fprintf(stderr, "zelqr: %s\n", message.c_str());
    if (status == EXIT_USAGE) std::fputs("Try 'zelqr --help' for more information.\n", stderr);
    return status;
}

}  // namespace zel::cli
