#pragma once

// Two independent QR Code readers, zxing-cpp and ZBar, behind one call each. Each has a file of its
// own: zxing-cpp 1.4's ZXing/Error.h defines a macro, UnsupportedError, that breaks the C++ classes
// zbar.h brings in, so the two headers compile in one file only with zbar.h first.
#include <string>

#include "readers/grey_image.h"

namespace zel::test {

struct ReadOptions {
    // The content as the reader shows it, in UTF-8 (Kanji taken as Shift JIS, bytes by the reader's
    // guess), instead of the bytes the symbol carries.
    bool text = false;
    // zxing-cpp's most forgiving search for one symbol, turning and scaling the picture down as a
    // picture from elsewhere may need; it stops at the first symbol found. Without it the picture is
    // taken as the tests draw it, upright at full scale, and every symbol in it is counted. ZBar has
    // one way to scan and ignores this.
    bool tryHarder = false;
};

// What one reader made of a picture: how many QR Code symbols it decoded and, for the first, its
// content and, where the reader reports them, its error correction level ("L", "M", "Q", "H"; empty
// when not reported) and the length of its top edge in pixels (0 when not reported).
struct ReadBack {
    int symbolCount = 0;
    std::string content;
    std::string level;
    double sidePixels = 0;
    // Whether the symbol's stream holds an ECI designator; zxing-cpp reports it, ZBar does not.
    bool eci = false;
};

ReadBack ReadWithZxing(const GreyImage& image, const ReadOptions& options = {});
ReadBack ReadWithZbar(const GreyImage& image, const ReadOptions& options = {});

}  // namespace zel::test
