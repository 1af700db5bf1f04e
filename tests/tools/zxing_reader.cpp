// zxing-cpp and ZBar clash in their C++ headers, so each reader has a file of its own.
#include <ZXing/ReadBarcode.h>

#include "barcode_readers.h"

namespace zeltest {

namespace {

ZXing::Result Read(const GrayImage& image) {
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    const ZXing::ImageView view(image.pixels.data(), image.width, image.height, ZXing::ImageFormat::Lum);
    return ZXing::ReadBarcode(view, hints);
}

}  // namespace

bool ReadWithZxing(const GrayImage& image, std::string& bytes) {
    const ZXing::Result result = Read(image);
    if (!result.isValid()) return false;
    bytes.assign(result.bytes().begin(), result.bytes().end());
    return true;
}

// With ZX_USE_UTF8, text() is UTF-8.
bool ReadTextWithZxing(const GrayImage& image, std::string& text) {
    const ZXing::Result result = Read(image);
    if (!result.isValid()) return false;
    text = result.text();
    return true;
}

}  // namespace zeltest
