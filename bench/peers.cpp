#include "peers.h"

#include <cstdint>

#include "QrEncoderDll.h"

#ifdef ZELQR_HAVE_QRENCODE
#include <qrencode.h>
// Exported by libqrencode but left out of its public header: encoding with a fixed mask.
extern "C" QRcode* QRcode_encodeMask(QRinput* input, int mask);
#endif

#ifdef ZELQR_HAVE_QRCODEGEN
#include <qrcodegen.h>
#endif

#ifdef ZELQR_HAVE_ZINT
#include <zint.h>
#endif

#ifdef ZELQR_HAVE_ZXING
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#endif

namespace zel::test {

namespace {

// The format codeword of a level's two bits and a mask: BCH(15, 5) remainder, then the
// fixed pattern that keeps it from being all light.
int FormatCodeword(int levelBits, int mask) {
    const int data = levelBits << 3 | mask;
    int remainder = data << 10;
    for (int bit = 14; bit >= 10; --bit)
        if (remainder >> bit & 1) remainder ^= 0x537 << (bit - 10);
    return (data << 10 | remainder) ^ 0x5412;
}

// Reads the copy of the format codeword beside the top-left finder; dark(x, y) is column x,
// row y. The level's bits are 01 L, 00 M, 11 Q, 10 H.
template <typename Dark>
SymbolFacts ReadSymbol(int size, Dark dark) {
    SymbolFacts facts;
    if (size < 21 || size > 177 || (size - 17) % 4 != 0) return facts;
    int bits = 0;
    for (int i = 0; i <= 5; ++i) bits |= dark(8, i) << i;
    bits |= dark(8, 7) << 6 | dark(8, 8) << 7 | dark(7, 8) << 8;
    for (int i = 9; i < 15; ++i) bits |= dark(14 - i, 8) << i;
    static const int levelOfBits[4] = {1, 0, 3, 2};
    const int levelBits = (bits ^ 0x5412) >> 13, mask = ((bits ^ 0x5412) >> 10) & 7;
    if (FormatCodeword(levelBits, mask) != bits) return facts;
    facts.version = (size - 17) / 4;
    facts.level = levelOfBits[levelBits];
    facts.mask = mask;
    return facts;
}

}  // namespace

int EncodeWithOurs(const std::string& text, int version, int level, int mask, SymbolFacts* facts) {
    if (zelQrEncoder_Encode(level, version, 0, mask, text.c_str()) != 0) return 0;
    const int size = zelQrEncoder_SymbolSize();
    if (facts != nullptr) *facts = ReadSymbol(size, [](int x, int y) { return zelQrEncoder_Pixel(x, y) != 0; });
    return size;
}

bool HaveQrencode() {
#ifdef ZELQR_HAVE_QRENCODE
    return true;
#else
    return false;
#endif
}

bool HaveQrcodegen() {
#ifdef ZELQR_HAVE_QRCODEGEN
    return true;
#else
    return false;
#endif
}

bool HaveZint() {
#ifdef ZELQR_HAVE_ZINT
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
int EncodeWithQrencode(const std::string& text, int version, int level, int mask, SymbolFacts* facts) {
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
    const int size = code->width;
    // Bit 0 of each module's byte is its colour.
    if (facts != nullptr)
        *facts = ReadSymbol(size, [code, size](int x, int y) { return (code->data[y * size + x] & 1) != 0; });
    QRcode_free(code);
    return size;
}
#else
int EncodeWithQrencode(const std::string&, int, int, int, SymbolFacts*) { return 0; }
#endif

#ifdef ZELQR_HAVE_QRCODEGEN
int EncodeWithQrcodegen(const std::string& text, int version, int level, int mask, SymbolFacts* facts) {
    static const qrcodegen_Ecc levels[4] = {qrcodegen_Ecc_LOW, qrcodegen_Ecc_MEDIUM, qrcodegen_Ecc_QUARTILE,
                                            qrcodegen_Ecc_HIGH};
    // Its two buffers on the stack, as its documentation suggests; no raising of the level.
    std::uint8_t work[qrcodegen_BUFFER_LEN_MAX];
    std::uint8_t symbol[qrcodegen_BUFFER_LEN_MAX];
    const int lowest = version == 0 ? qrcodegen_VERSION_MIN : version;
    const int highest = version == 0 ? qrcodegen_VERSION_MAX : version;
    if (!qrcodegen_encodeText(text.c_str(), work, symbol, levels[level], lowest, highest,
                              static_cast<qrcodegen_Mask>(mask), false))
        return 0;
    const int size = qrcodegen_getSize(symbol);
    if (facts != nullptr)
        *facts = ReadSymbol(size, [&symbol](int x, int y) { return qrcodegen_getModule(symbol, x, y); });
    return size;
}
#else
int EncodeWithQrcodegen(const std::string&, int, int, int, SymbolFacts*) { return 0; }
#endif

#ifdef ZELQR_HAVE_ZINT
int EncodeWithZint(const std::string& text, int version, int level, int mask, SymbolFacts* facts) {
    zint_symbol* symbol = ZBarcode_Create();
    if (symbol == nullptr) return 0;
    symbol->symbology = BARCODE_QRCODE;
    symbol->input_mode = DATA_MODE;  // the bytes as they are, without an ECI
    symbol->option_1 = level + 1;    // 1..4 for L, M, Q, H
    symbol->option_2 = version;      // 0: the smallest that holds the text
    if (mask >= 0) symbol->option_3 = (mask + 1) << 8;
    int size = 0;
    if (ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size())) <
        ZINT_ERROR) {
        size = symbol->width;
        // A row's modules are the bits of its bytes, the lowest bit first.
        if (facts != nullptr)
            *facts = ReadSymbol(
                size, [symbol](int x, int y) { return (symbol->encoded_data[y][x >> 3] >> (x & 7) & 1) != 0; });
    }
    ZBarcode_Delete(symbol);
    return size;
}
#else
int EncodeWithZint(const std::string&, int, int, int, SymbolFacts*) { return 0; }
#endif

#ifdef ZELQR_HAVE_ZXING
int EncodeWithZxing(const std::string& text, int level, SymbolFacts* facts) {
    // The writer's scale of 0..8 covers the four levels in steps of two.
    ZXing::MultiFormatWriter writer(ZXing::BarcodeFormat::QRCode);
    writer.setEccLevel(2 * level + 1).setMargin(0);
    try {
        const ZXing::BitMatrix matrix = writer.encode(text, 0, 0);
        if (facts != nullptr) *facts = ReadSymbol(matrix.width(), [&matrix](int x, int y) { return matrix.get(x, y); });
        return matrix.width();
    } catch (...) {
        return 0;
    }
}
#else
int EncodeWithZxing(const std::string&, int, SymbolFacts*) { return 0; }
#endif

}  // namespace zel::test
