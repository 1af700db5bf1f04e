#pragma once

#include <string>

namespace zel::cli {

inline constexpr int EXIT_ENCODE_FAILED = 1;  // the text cannot become a symbol as asked
inline constexpr int EXIT_USAGE = 2;          // the command line is wrong
inline constexpr int EXIT_IO = 3;             // standard input or the output cannot be used

// Prints "zelqr: message" on standard error and returns `status` for main to exit with.
int ReportError(int status, const std::string& message);

}  // namespace zel::cli
