/*
 * Encodes into one static state that the getters then read, so their answers change with the next
 * encode call.
 */
#include "QrEncoderDll.h"

#include "interface/encode_driver.h"
#include "interface/encoder_state.h"

using zel::encoderState;

extern "C" {

ZELQR_API int32_t ZELQR_CALL zelQrEncoder_Encode(int32_t level, int32_t version, int32_t allowGrowth, int32_t mask,
                                                 const char* text) {
    return zel::EncodeSymbol(level, version, allowGrowth, mask, text) ? 0 : 1;
}

ZELQR_API int32_t ZELQR_CALL zelQrEncoder_ErrorCorrectionLevel(void) { return encoderState.level; }

// After a failed call this is the requested mask, even one out of range, while matrix, size and
// version still describe the previous symbol.
ZELQR_API int32_t ZELQR_CALL zelQrEncoder_Masking(void) { return encoderState.mask; }

ZELQR_API int32_t ZELQR_CALL zelQrEncoder_Pixel(int32_t x, int32_t y) {
    // Bounded by the whole matrix, not the current symbol: cells outside a smaller symbol read 0.
    if (x < 0 || x >= zel::MATRIX_SIZE || y < 0 || y >= zel::MATRIX_SIZE) return 0;
    return encoderState.matrix[x][y];
}

ZELQR_API int32_t ZELQR_CALL zelQrEncoder_SymbolSize(void) { return encoderState.symbolSize; }

ZELQR_API int32_t ZELQR_CALL zelQrEncoder_Version(void) { return encoderState.version; }

}  // extern "C"
