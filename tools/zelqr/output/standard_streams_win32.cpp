#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "output/standard_streams.h"

namespace zel::cli {

namespace {

UINT previousCodePage = 0;

void RestoreCodePage() { SetConsoleOutputCP(previousCodePage); }

}  // namespace

void PrepareStandardStreams() {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    // The console keeps its code page after the program ends, so the old one comes back.
    previousCodePage = GetConsoleOutputCP();
    if (previousCodePage != 0 && SetConsoleOutputCP(CP_UTF8)) std::atexit(RestoreCodePage);
}

bool StdinIsTerminal() { return _isatty(_fileno(stdin)) != 0; }
bool StdoutIsTerminal() { return _isatty(_fileno(stdout)) != 0; }
bool StderrIsTerminal() { return _isatty(_fileno(stderr)) != 0; }

}  // namespace zel::cli
