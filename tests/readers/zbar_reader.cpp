#include "readers/qr_readers.h"

#include <zbar.h>

namespace zel::test {

ReadBack ReadWithZbar(const GreyImage& image, const ReadOptions& options) {
    using namespace zbar;  // the C interface lives in this namespace when compiled as C++
    zbar_image_scanner_t* scanner = zbar_image_scanner_create();
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    zbar_image_scanner_set_config(scanner, ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
    // Binary hands over the bytes as they are; otherwise ZBar guesses the character set and converts to UTF-8.
    zbar_image_scanner_set_config(scanner, ZBAR_QRCODE, ZBAR_CFG_BINARY, options.text ? 0 : 1);
    zbar_image_t* picture = zbar_image_create();
    zbar_image_set_format(picture, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(picture, static_cast<unsigned>(image.width), static_cast<unsigned>(image.height));
    zbar_image_set_data(picture, image.pixels.data(), image.pixels.size(), nullptr);
    ReadBack read;
    if (zbar_scan_image(scanner, picture) > 0) {
        for (const zbar_symbol_t* symbol = zbar_image_first_symbol(picture); symbol != nullptr;
             symbol = zbar_symbol_next(symbol)) {
            if (zbar_symbol_get_type(symbol) != ZBAR_QRCODE || read.symbolCount++ > 0) continue;
            read.content.assign(zbar_symbol_get_data(symbol), zbar_symbol_get_data_length(symbol));
        }
    }
    zbar_image_destroy(picture);
    zbar_image_scanner_destroy(scanner);
    return read;
}

}  // namespace zel::test
