#include "peers.h"

#ifdef ZELQR_HAVE_QRENCODE
#include <qrencode.h>
// Exported by libqrencode but left out of its public header: encoding with a fixed mask.
extern "C" QRcode* QRcode_encodeMask(QRinput* input, int mask);
#endif

#ifdef ZELQR_HAVE_ZXING
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#endif

namespace zelbench {

bool HaveQrencode() {
#ifdef ZELQR_HAVE_QRENCODE
    return true;
#else
    return false;
#endif
}

bool HaveZxing() {
#ifdef ZELQR_HAVE_ZXING
    return true;
#else
    return false;
#endif
}

#ifdef ZELQR_HAVE_QRENCODE
int EncodeWithQrencode(const std::string& text, int version, int level, int mask) {
    static const QRecLevel levels[4] = {QR_ECLEVEL_L, QR_ECLEVEL_M, QR_ECLEVEL_Q, QR_ECLEVEL_H};
    QRcode* code = nullptr;
    if (mask < 0) {
        code = QRcode_encodeString(text.c_str(), version, levels[level], QR_MODE_8, 1);
    } else {
        QRinput* input = QRinput_new2(version, levels[level]);
        if (input == nullptr) return 0;
        if (QRinput_append(input, QR_MODE_8, static_cast<int>(text.size()),
                           reinterpret_cast<const unsigned char*>(text.data())) == 0)
            code = QRcode_encodeMask(input, mask);
        QRinput_free(input);
    }
    if (code == nullptr) return 0;
    const int width = code->width;
    QRcode_free(code);
    return width;
}
#else
int EncodeWithQrencode(const std::string&, int, int, int) { return 0; }
#endif

#ifdef ZELQR_HAVE_ZXING
int EncodeWithZxing(const std::string& text, int level) {
    // The writer's scale of 0..8 covers the four levels in steps of two.
    ZXing::MultiFormatWriter writer(ZXing::BarcodeFormat::QRCode);
    writer.setEccLevel(2 * level + 1).setMargin(0);
    try {
        return writer.encode(text, 0, 0).width();
    } catch (...) {
        return 0;
    }
}
#else
int EncodeWithZxing(const std::string&, int) { return 0; }
#endif

}  // namespace zelbench
