/*
 * Turns drawings made of characters into rows of '#', '.' and '?', one string per row of modules.
 * Each parser splits the text into lines, then walks a line by character or by pair, stepping over
 * escape sequences where its format has them. The terminal parser carries foreground and
 * background colours along as it goes, while the others judge the characters themselves or the
 * last background code.
 */
#include "text_drawings.h"

#include <algorithm>

namespace zel::test {

namespace {

// Only text ended by a newline counts as a line: a last piece without one is dropped, so "a\nb"
// yields just "a".
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// The colours that a terminal paints a character in.
struct Pen {
    char foreground = '?';
    char background = '?';
};

// Callers pass -1 for the numbering they do not use. Black is basic 0 or palette 16, white basic 7
// or palette 231; other colours become '?'.
char ColourOf(int basic, int palette) {
    return basic == 0 || palette == 16 ? '#' : basic == 7 || palette == 231 ? '.' : '?';
}

// Applies the numbers between "\x1b[" and "m" from left to right. An empty field counts as 0, so a
// bare "\x1b[m" resets the pen as "0" does.
void ApplyGraphicsCodes(const std::string& codes, Pen& pen) {
    std::vector<int> numbers;
    for (std::size_t at = 0; at <= codes.size();) {
        const std::size_t end = std::min(codes.find(';', at), codes.size());
        numbers.push_back(end > at ? std::stoi(codes.substr(at, end - at)) : 0);
        at = end + 1;
    }
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const int code = numbers[i];
        if (code == 0) pen = Pen{};
        else if (code >= 30 && code <= 37) pen.foreground = ColourOf(code - 30, -1);
        else if (code >= 40 && code <= 47) pen.background = ColourOf(code - 40, -1);
        else if ((code == 38 || code == 48) && i + 2 < numbers.size() && numbers[i + 1] == 5) {
            (code == 38 ? pen.foreground : pen.background) = ColourOf(-1, numbers[i + 2]);
            // Steps over the 5 and the palette number, which would otherwise be taken for codes
            // themselves: in "38;5;40" the 40 would set the background.
            i += 2;
        }
    }
}

}  // namespace

std::vector<std::string> ModulesFromTerminal(const std::string& text, int charactersPerModule) {
    std::vector<std::string> rows;
    // Declared outside the loop because colours last across line ends until a code changes them.
    Pen pen;
    for (const std::string& line : Lines(text)) {
        std::string top, bottom;
        for (std::size_t i = 0, column = 0; i < line.size(); ++column) {
            if (line.compare(i, 2, "\x1b[") == 0) {
                const std::size_t end = line.find('m', i);
                if (end == std::string::npos) break;
                ApplyGraphicsCodes(line.substr(i + 2, end - i - 2), pen);
                i = end + 1;
                // An escape takes no column, so this cancels the loop's increment. At column 0 the
                // unsigned value wraps round and the increment brings it back to 0.
                --column;
                continue;
            }
            // The block characters take three bytes in UTF-8, starting with E2; anything else is
            // taken as one byte.
            const bool isBlock = static_cast<unsigned char>(line[i]) == 0xE2;
            const std::string character = line.substr(i, isBlock ? 3 : 1);
            i += character.size();
            if (column % static_cast<std::size_t>(charactersPerModule) != 0) continue;
            const bool upper = character == "\u2588" || character == "\u2580";
            const bool lower = character == "\u2588" || character == "\u2584";
            // A half without ink shows the background, so a space gives the background in both
            // rows and a full block the foreground in both.
            top += upper ? pen.foreground : pen.background;
            bottom += lower ? pen.foreground : pen.background;
        }
        rows.push_back(top);
        if (charactersPerModule == 1) rows.push_back(bottom);
    }
    return rows;
}

std::vector<std::string> ModulesFromAscii(const std::string& text) {
    std::vector<std::string> rows;
    for (const std::string& line : Lines(text)) {
        std::string row;
        // Any pair other than "##" is light, and an odd last character is ignored: "##  #" gives
        // "#.".
        for (std::size_t i = 0; i + 1 < line.size(); i += 2) row += line.compare(i, 2, "##") == 0 ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> ModulesFromHalfBlocks(const std::string& text, bool drawnIsDark) {
    const char drawn = drawnIsDark ? '#' : '.';
    const char blank = drawnIsDark ? '.' : '#';
    std::vector<std::string> rows;
    for (const std::string& line : Lines(text)) {
        std::string top, bottom;
        for (std::size_t i = 0; i < line.size();) {
            const bool isBlock = static_cast<unsigned char>(line[i]) == 0xE2;
            const std::string character = line.substr(i, isBlock ? 3 : 1);
            i += character.size();
            // With drawnIsDark false, an upper half block adds '.' to the top row and '#' to the
            // bottom one.
            top += character == "\u2588" || character == "\u2580" ? drawn : blank;
            bottom += character == "\u2588" || character == "\u2584" ? drawn : blank;
        }
        rows.push_back(top);
        rows.push_back(bottom);
    }
    return rows;
}

std::vector<std::string> ModulesFromColouredCells(const std::string& text) {
    std::vector<std::string> rows;
    for (const std::string& line : Lines(text)) {
        if (line.find("\x1b[") == std::string::npos) continue;
        std::string row;
        char colour = '?';
        for (std::size_t i = 0; i < line.size();) {
            if (line.compare(i, 2, "\x1b[") == 0) {
                const std::size_t end = line.find('m', i);
                if (end == std::string::npos) break;
                const std::string code = line.substr(i + 2, end - i - 2);
                // The whole code must match, so a reset or a combined code such as "0;40" makes
                // the following cells '?'.
                colour = code == "40" ? '#' : code == "47" ? '.' : '?';
                i = end + 1;
            } else {
                row += line.compare(i, 2, "  ") == 0 ? colour : '?';
                i += 2;
            }
        }
        rows.push_back(row);
    }
    return rows;
}

}  // namespace zel::test
