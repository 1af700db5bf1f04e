#pragma once

#include <string>

namespace zel::cli {

// On Windows: binary standard input and output, so that no byte is translated, and UTF-8
// for the console, so that the half blocks show. Nothing to do elsewhere.
void PrepareStandardStreams();

bool StdinIsTerminal();
bool StdoutIsTerminal();
bool StderrIsTerminal();

// The width of the terminal that standard output is, in columns; 0 when it does not say.
int StdoutTerminalColumns();

// Windows: standard output is a console that takes ANSI colour sequences, as Windows Terminal
// and the consoles of Windows 10 do once asked to. Elsewhere false: TERM tells.
bool StdoutConsoleTakesColour();

// Returns an error message, empty on success.
std::string WriteToStdout(const std::string& bytes);

}  // namespace zel::cli
