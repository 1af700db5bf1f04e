// Prints the text that zxing-cpp reads from a PNG or PBM picture, as UTF-8, for the tests of the
// JavaScript package and the page (js/test), which draw symbols or take screenshots and read them
// back with a reader of another implementation. zxing-cpp's most forgiving search, so that a
// screenshot at any scale reads.
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "readers/qr_readers.h"
#include "tools/png_reading.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: read_picture FILE.png|FILE.pbm\n";
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    const std::string data{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    zeltest::GreyImage image;
    const bool png = data.rfind("\x89PNG", 0) == 0;
    if (!(png ? zeltest::DecodePngGrey(data, image) : zeltest::DecodePbm(data, image))) {
        std::cerr << "read_picture: cannot decode " << argv[1] << "\n";
        return 1;
    }
    const zeltest::ReadBack read = zeltest::ReadWithZxing(image, {.text = true, .tryHarder = true});
    if (read.symbolCount == 0) {
        std::cerr << "read_picture: no symbol found in " << argv[1] << "\n";
        return 1;
    }
    std::cout << read.content;
    return 0;
}
