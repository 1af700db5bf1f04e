#pragma once

// Symbols drawn as text, turned back into rows of modules, '#' dark and '.' light, for a reader.
#include <string>
#include <vector>

namespace zel::test {

// zelqr's ascii type: "##" is a dark module, "  " a light one.
std::vector<std::string> ModulesFromAscii(const std::string& text);

// zelqr's utf8 type: each character is two modules, top and bottom; `drawnIsDark` says which
// kind the blocks show.
std::vector<std::string> ModulesFromHalfBlocks(const std::string& text, bool drawnIsDark);

// The examples' drawing: two spaces per module on the ANSI background colour 40 (black) for a
// dark module or 47 (white) for a light one. Lines that set no colour are left out; a cell
// before any colour is '?'.
std::vector<std::string> ModulesFromColouredCells(const std::string& text);

// What a terminal shows of text with ANSI colours (SGR 30-47 and the 256-colour 38;5 and 48;5),
// '#' where black, '.' where white and '?' in the terminal's own colours. Half blocks and spaces
// are two cells of a column, top and bottom: with `charactersPerModule` 1 each line is two rows
// of modules (the UTF8 types), with 2 a pair of spaces is one module and a line one row (ANSI).
std::vector<std::string> ModulesFromTerminal(const std::string& text, int charactersPerModule);

}  // namespace zel::test
