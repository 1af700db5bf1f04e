#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "output/standard_streams.h"

#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif

namespace zel::cli {

namespace {

UINT previousCodePage = 0;
DWORD previousMode = 0;
bool consoleTakesColour = false;

void RestoreCodePage() { SetConsoleOutputCP(previousCodePage); }

void RestoreMode() { SetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), previousMode); }

// A console that takes virtual-terminal sequences shows the ANSI types' colours; one that does
// not refuses the mode, and its drawing stays the one without colours.
bool AskForColours() {
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (!GetConsoleMode(out, &previousMode)) return false;
    if ((previousMode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0) return true;
    if (!SetConsoleMode(out, previousMode | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) return false;
    std::atexit(RestoreMode);
    return true;
}

}  // namespace

void PrepareStandardStreams() {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    // The console keeps its code page and mode after the program ends, so the old ones come back.
    previousCodePage = GetConsoleOutputCP();
    if (previousCodePage != 0 && SetConsoleOutputCP(CP_UTF8)) std::atexit(RestoreCodePage);
    consoleTakesColour = AskForColours();
}

bool StdinIsTerminal() { return _isatty(_fileno(stdin)) != 0; }
bool StdoutIsTerminal() { return _isatty(_fileno(stdout)) != 0; }
bool StderrIsTerminal() { return _isatty(_fileno(stderr)) != 0; }

int StdoutTerminalColumns() {
    CONSOLE_SCREEN_BUFFER_INFO screen;
    if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &screen)) return 0;
    return screen.srWindow.Right - screen.srWindow.Left + 1;
}

bool StdoutConsoleTakesColour() { return consoleTakesColour; }

}  // namespace zel::cli
