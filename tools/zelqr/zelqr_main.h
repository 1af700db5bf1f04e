#pragma once

namespace zel::cli {

// The whole command, given its arguments in UTF-8; returns the exit status.
int ZelqrMain(int argc, const char* const* argv);

}  // namespace zel::cli
