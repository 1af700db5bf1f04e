/*
 * Hands a grey image to zxing-cpp or ZBar and reduces the answer to a ReadBack. Both functions
 * count the QR Code symbols found but keep the content of the first only, so a caller can tell a
 * stray extra symbol from a clean read. Only the zxing-cpp side fills in the level and the symbol
 * size; the ZBar side leaves their defaults.
 */
#include "symbol_readers.h"

#include <zbar.h>

#include <cmath>

// Has to be defined before the ZXing header below, which is compiled according to it.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

namespace {

// The symbol's corners as the reader located them, turned back into modules per side.
int MeasuredSymbolSize(const ZXing::Position& position, int pixelsPerModule) {
    // Uses the top edge only; hypot keeps the length right if that edge is slightly tilted. An
    // edge of 290 pixels at 10 per module gives 29.
    const double dx = position.topRight().x - position.topLeft().x;
    const double dy = position.topRight().y - position.topLeft().y;
    return static_cast<int>(std::lround(std::hypot(dx, dy) / pixelsPerModule));
}

}  // namespace

ReadBack ReadWithZxing(const GreyImage& image, int pixelsPerModule) {
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryRotate(false);
    hints.setTryDownscale(false);
    // The view does not own the pixels, so the image must outlive the read.
    const ZXing::ImageView view(image.pixels.data(), image.width, image.height, ZXing::ImageFormat::Lum);
    const ZXing::Results results = ZXing::ReadBarcodes(view, hints);

    ReadBack read;
    for (const ZXing::Result& result : results) {
        if (!result.isValid() || result.format() != ZXing::BarcodeFormat::QRCode) continue;
        // The first symbol sees 0 and is stored; a later one is counted and then skipped.
        if (read.symbolCount++ > 0) continue;
        const ZXing::ByteArray& bytes = result.bytes();
        read.bytes.assign(bytes.begin(), bytes.end());
        read.level = result.ecLevel();
        read.symbolSize = MeasuredSymbolSize(result.position(), pixelsPerModule);
    }
    return read;
}

ReadBack ReadWithZbar(const GreyImage& image) {
    zbar::zbar_image_scanner_t* scanner = zbar::zbar_image_scanner_create();
    // Type 0 addresses every symbology. Switching all off has to come before switching QR Code on,
    // or it would be switched off again.
    zbar::zbar_image_scanner_set_config(scanner, static_cast<zbar::zbar_symbol_type_t>(0), zbar::ZBAR_CFG_ENABLE, 0);
    zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
    // Raw bytes: no guessing of the character set and no conversion to UTF-8.
    zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_BINARY, 1);

    zbar::zbar_image_t* zimage = zbar::zbar_image_create();
    zbar::zbar_image_set_format(zimage, zbar_fourcc('Y', '8', '0', '0'));
    zbar::zbar_image_set_size(zimage, static_cast<unsigned>(image.width), static_cast<unsigned>(image.height));
    // With no cleanup handler ZBar never frees the pixels; they stay with the caller's image.
    zbar::zbar_image_set_data(zimage, image.pixels.data(), image.pixels.size(), nullptr);

    ReadBack read;
    if (zbar::zbar_scan_image(scanner, zimage) > 0) {
        for (const zbar::zbar_symbol_t* symbol = zbar::zbar_image_first_symbol(zimage); symbol != nullptr;
             symbol = zbar::zbar_symbol_next(symbol)) {
            if (zbar::zbar_symbol_get_type(symbol) != zbar::ZBAR_QRCODE) continue;
            if (read.symbolCount++ > 0) continue;
            // The explicit length keeps zero bytes in the content. The copy must be made before
            // the image, which holds the symbols, is destroyed.
            read.bytes.assign(zbar::zbar_symbol_get_data(symbol), zbar::zbar_symbol_get_data_length(symbol));
        }
    }
    zbar::zbar_image_destroy(zimage);
    zbar::zbar_image_scanner_destroy(scanner);
    return read;
}
