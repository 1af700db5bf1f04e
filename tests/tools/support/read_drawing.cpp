// Reads a symbol drawn as text on standard input and prints the bytes that zxing-cpp reads from
// it, for the scripts that check what a program prints: the examples' coloured cells when the
// input holds ANSI colours, "##" for a dark module as zelqr -t ascii and the Pascal example draw,
// zelqr's default drawing (half blocks for the light modules) else. Given a file name, it reads that PNG file instead,
// as one that a program wrote.
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "png_reading.h"
#include "readers/qr_readers.h"
#include "text_drawings.h"

namespace {

int PrintRead(const zel::test::ReadBack& read, const std::string& what) {
    if (read.symbolCount == 0) {
        std::cerr << "read_drawing: no symbol found in " << what << "\n";
        return 1;
    }
    std::cout << read.content;
    return 0;
}

int ReadPngFile(const char* path) {
    std::ifstream file(path, std::ios::binary);
    const std::string png{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    zel::test::GreyImage image;
    if (!file || !zel::test::DecodePngGrey(png, image)) {
        std::cerr << "read_drawing: " << path << " is not a PNG file\n";
        return 1;
    }
    return PrintRead(zel::test::ReadWithZxing(image, {.tryHarder = true}), path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2) return ReadPngFile(argv[1]);
    const std::string drawing{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    const bool coloured = drawing.find("\x1b[") != std::string::npos;
    const bool ascii = !coloured && drawing.find("##") != std::string::npos;
    const std::vector<std::string> rows = coloured ? zel::test::ModulesFromColouredCells(drawing)
                                          : ascii  ? zel::test::ModulesFromAscii(drawing)
                                                   : zel::test::ModulesFromHalfBlocks(drawing, false);
    return PrintRead(zel::test::ReadWithZxing(zel::test::RenderModuleRows(rows, 4), {.tryHarder = true}),
                     std::to_string(rows.size()) + " rows");
}
