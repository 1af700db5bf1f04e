/*
 * Reads a grey picture with zxing-cpp, restricted to QR Code, and condenses the outcome into one
 * ReadBack. The options pick either a single forgiving search or a search for several symbols, and
 * both hand their results to the same filter, which counts symbols but records details from the
 * first one alone.
 */
#include "readers/qr_readers.h"

#include <cmath>

// text() and ecLevel() in UTF-8 rather than as wide strings.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

namespace zel::test {

namespace {

void Take(const ZXing::Result& result, const ReadOptions& options, ReadBack& read) {
    if (!result.isValid() || result.format() != ZXing::BarcodeFormat::QRCode) return;
    if (read.symbolCount++ > 0) return;
    if (options.text) {
        read.content = result.text();
    } else {
        read.content.assign(result.bytes().begin(), result.bytes().end());
    }
    read.level = result.ecLevel();
    read.eci = result.hasECI();
    const ZXing::Position& corners = result.position();
    // The straight-line distance between the two top corners, so it also holds for a turned
    // symbol.
    read.sidePixels =
        std::hypot(corners.topRight().x - corners.topLeft().x, corners.topRight().y - corners.topLeft().y);
}

}  // namespace

ReadBack ReadWithZxing(const GreyImage& image, const ReadOptions& options) {
    ZXing::DecodeHints hints;  // zxing-cpp's own tryHarder, a slower and more thorough scan, is on either way
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryRotate(options.tryHarder);
    hints.setTryDownscale(options.tryHarder);
    const ZXing::ImageView view(image.pixels.data(), image.width, image.height, ZXing::ImageFormat::Lum);
    ReadBack read;
    if (options.tryHarder) {
        // A search that finds nothing still returns a result, an invalid one, which Take drops,
        // leaving symbolCount at 0.
        Take(ZXing::ReadBarcode(view, hints), options, read);
    } else {
        for (const ZXing::Result& result : ZXing::ReadBarcodes(view, hints)) Take(result, options, read);
    }
    return read;
}

}  // namespace zel::test
