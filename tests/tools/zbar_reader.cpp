#include <zbar.h>

#include "barcode_readers.h"

namespace zeltest {

namespace {

// Binary mode hands over the bytes as they are; otherwise ZBar converts the text to UTF-8.
bool Read(const GrayImage& image, bool binary, std::string& bytes) {
    using namespace zbar;  // the C interface lives in this namespace when compiled as C++
    zbar_image_scanner_t* scanner = zbar_image_scanner_create();
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    zbar_image_scanner_set_config(scanner, ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
    zbar_image_scanner_set_config(scanner, ZBAR_QRCODE, ZBAR_CFG_BINARY, binary ? 1 : 0);
    zbar_image_t* picture = zbar_image_create();
    zbar_image_set_format(picture, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(picture, static_cast<unsigned>(image.width), static_cast<unsigned>(image.height));
    zbar_image_set_data(picture, image.pixels.data(), image.pixels.size(), nullptr);
    bool found = false;
    if (zbar_scan_image(scanner, picture) > 0) {
        const zbar_symbol_t* symbol = zbar_image_first_symbol(picture);
        bytes.assign(zbar_symbol_get_data(symbol), zbar_symbol_get_data_length(symbol));
        found = true;
    }
    zbar_image_destroy(picture);
    zbar_image_scanner_destroy(scanner);
    return found;
}

}  // namespace

bool ReadWithZbar(const GrayImage& image, std::string& bytes) { return Read(image, true, bytes); }
bool ReadTextWithZbar(const GrayImage& image, std::string& text) { return Read(image, false, text); }

}  // namespace zeltest
