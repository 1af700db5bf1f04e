#pragma once

namespace zel::cli {

// --help: the usage and every option, on standard output.
void PrintHelp();

// "zelqr 1.2.3": the project's version, which the build passes in as ZELQR_VERSION.
void PrintVersion();

}  // namespace zel::cli
