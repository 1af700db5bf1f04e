// Reads the symbol in a PNG or binary PBM file with zxing-cpp (or ZBar) and prints what it holds,
// for the Python module's tests: a first line with the level and whether the stream has an ECI
// designator ("M eci" or "M -"; ZBar reports neither, "? -"), then the content, the symbol's bytes
// or with --text the text as the reader shows it.
// Usage: read_picture [--text] [--zbar] FILE
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

#include "png_reading.h"
#include "readers/qr_readers.h"

namespace {

bool Decode(const std::string& file, zel::test::GreyImage& image) {
    if (file.rfind("\x89PNG", 0) == 0) return zel::test::DecodePngGrey(file, image);
    if (file.rfind("P4", 0) == 0) return zel::test::DecodePbm(file, image);
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    zel::test::ReadOptions options{.tryHarder = true};
    bool zbar = false;
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--text") options.text = true;
        else if (argument == "--zbar") zbar = true;
        else path = argv[i];
    }
    if (path == nullptr) {
        std::cerr << "usage: read_picture [--text] [--zbar] FILE\n";
        return 2;
    }
    std::ifstream in(path, std::ios::binary);
    const std::string file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    zel::test::GreyImage image;
    if (!Decode(file, image)) {
        std::cerr << "read_picture: " << path << " is neither a PNG nor a binary PBM file that decodes\n";
        return 2;
    }
    const zel::test::ReadBack read =
        zbar ? zel::test::ReadWithZbar(image, options) : zel::test::ReadWithZxing(image, options);
    if (read.symbolCount == 0) {
        std::cerr << "read_picture: no symbol found in " << path << '\n';
        return 1;
    }
    std::cout << (read.level.empty() ? "?" : read.level) << (read.eci ? " eci\n" : " -\n") << read.content;
    return 0;
}
