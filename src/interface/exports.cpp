/*
 * Flat C interface over one global encoder state: the encode calls fill it through the driver, and
 * the others read the latest result from it. Nothing here locks that state, so callers must not
 * overlap calls.
 */
#include "QrEncoderDll.h"

#include "interface/encode_driver.h"
#include "interface/encoder_state.h"
#include "symbol/module_rows.h"

using zel::encoderState;

extern "C" {

ZELQR_API int32_t ZELQR_CALL zelQrEncoder_Encode(int32_t level, int32_t version, int32_t allowGrowth, int32_t mask,
                                                 const char* text) {
    // The driver's true becomes 0, so nonzero means failure.
    return zel::EncodeSymbol(level, version, allowGrowth, mask, text) ? 0 : 1;
}

ZELQR_API int32_t ZELQR_CALL zelQrEncoder_ErrorCorrectionLevel(void) { return encoderState.level; }

// After a failed encode this is the mask that call requested, while version, size and pixels still
// describe the previous symbol.
ZELQR_API int32_t ZELQR_CALL zelQrEncoder_Masking(void) { return encoderState.mask; }

ZELQR_API int32_t ZELQR_CALL zelQrEncoder_Pixel(int32_t x, int32_t y) {
    // Bounded by the whole matrix, not the current symbol; cells beyond the symbol read 0.
    if (x < 0 || x >= zel::MATRIX_SIZE || y < 0 || y >= zel::MATRIX_SIZE) return 0;
    return encoderState.matrix[x][y];
}

ZELQR_API int32_t ZELQR_CALL zelQrEncoder_SymbolSize(void) { return encoderState.symbolSize; }

ZELQR_API int32_t ZELQR_CALL zelQrEncoder_Version(void) { return encoderState.version; }

// The extension, after the six.

ZELQR_API int32_t ZELQR_CALL zelQrEncoder_EncodeBytes(int32_t level, int32_t version, int32_t allowGrowth, int32_t mask,
                                                      const char* bytes, int32_t length, int32_t options) {
    return zel::EncodeBytesSymbol(level, version, allowGrowth, mask, bytes, length, options) ? 0 : 1;
}

ZELQR_API int32_t ZELQR_CALL zelQrEncoder_CopyPixels(uint8_t* buffer, int32_t capacity) {
    const int32_t size = encoderState.symbolSize;
    // Size is 0 until a first symbol exists; version 1, 21 modules wide, needs a capacity of 441.
    if (buffer == nullptr || size == 0 || capacity < size * size) return 0;
    zel::CopyModuleRows(encoderState.matrix, size, buffer);
    return size * size;
}

}  // extern "C"
