#pragma once

#include <string>

namespace zel::cli {

// --help: the usage and every option, on standard output. Both return an error message when
// standard output cannot be written, empty on success.
std::string PrintHelp();

// "zelqr 1.2.3": the project's version, which the build passes in as ZELQR_VERSION.
std::string PrintVersion();

}  // namespace zel::cli
