#pragma once

#include <string>

namespace zel::cli {

// On Windows: binary standard input and output, so that no byte is translated, and UTF-8
// for the console, so that the half blocks show. Nothing to do elsewhere.
void PrepareStandardStreams();

bool StdinIsTerminal();
bool StdoutIsTerminal();
bool StderrIsTerminal();

// Returns an error message, empty on success.
std::string WriteToStdout(const std::string& bytes);

}  // namespace zel::cli
