// Reads a symbol drawn as text on standard input and prints the bytes that zxing-cpp reads from
// it, for the scripts that check what a program prints: the examples' coloured cells when the
// input holds ANSI colours, "##" for a dark module as zelqr -t ascii and the Pascal example draw,
// zelqr's default drawing (half blocks for the light modules) else.
#include <iostream>
#include <iterator>
#include <string>

#include "readers/qr_readers.h"
#include "text_drawings.h"

int main() {
    const std::string drawing{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    const bool coloured = drawing.find("\x1b[") != std::string::npos;
    const bool ascii = !coloured && drawing.find("##") != std::string::npos;
    const std::vector<std::string> rows = coloured ? zel::test::ModulesFromColouredCells(drawing)
                                          : ascii  ? zel::test::ModulesFromAscii(drawing)
                                                   : zel::test::ModulesFromHalfBlocks(drawing, false);
    const zel::test::ReadBack read =
        zel::test::ReadWithZxing(zel::test::RenderModuleRows(rows, 4), {.tryHarder = true});
    if (read.symbolCount == 0) {
        std::cerr << "read_drawing: no symbol found in " << rows.size() << " rows\n";
        return 1;
    }
    std::cout << read.content;
    return 0;
}
