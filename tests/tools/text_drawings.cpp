/*
 * Turns symbols drawn as text back into rows of modules, one character for each module, so that
 * drawings in different styles can be compared. Each parser cuts the text with Lines, then steps
 * through a line by the width of its own cell: two characters, one half-block character, or two
 * spaces after a colour code. They share no state.
 */
#include "text_drawings.h"

namespace zeltest {

namespace {

// Text after the last line feed is dropped: "ab\ncd" gives just "ab".
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

}  // namespace

std::vector<std::string> ModulesFromAscii(const std::string& text) {
    std::vector<std::string> rows;
    for (const std::string& line : Lines(text)) {
        std::string row;
        // Anything but "##" is light, and an odd last character is ignored: "##  #" gives "#.".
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
            // The block characters take three bytes in UTF-8, the first 0xE2; anything else is
            // stepped over as one byte.
            const bool isBlock = static_cast<unsigned char>(line[i]) == 0xE2;
            const std::string character = line.substr(i, isBlock ? 3 : 1);
            i += character.size();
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
                // 40 and 47 are the black and white backgrounds; after another code, such as a
                // reset, cells read as '?'.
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

}  // namespace zeltest
