// zxing-cpp and ZBar clash in their C++ headers, so each reader has a file of its own.
#include <ZXing/ReadBarcode.h>

#include "barcode_readers.h"

namespace zeltest {

bool ReadWithZxing(const GrayImage& image, std::string& bytes) {
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    const ZXing::ImageView view(image.pixels.data(), image.width, image.height, ZXing::ImageFormat::Lum);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid()) return false;
    bytes.assign(result.bytes().begin(), result.bytes().end());
    return true;
}

}  // namespace zeltest
