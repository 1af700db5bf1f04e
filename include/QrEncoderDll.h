/* QrEncoderDll: one text string in, one QR Code symbol (model 2) out.
 *
 * zelQrEncoder_Encode builds a symbol and the five queries read it back. All
 * state is one static record inside the library, so no call may overlap an
 * encode call; the queries only read and may run side by side. */
#ifndef QRENCODERDLL_H
#define QRENCODERDLL_H

#include <stdint.h>

#if defined(_WIN32) && !defined(_WIN64)
#define ZELQR_CALL __stdcall
#else
#define ZELQR_CALL
#endif

/* Windows exports come from the module-definition file; elsewhere the build
 * hides every symbol except the ones marked here. */
#if !defined(_WIN32) && defined(QRENCODERDLL_BUILDING) && defined(__GNUC__)
#define ZELQR_API __attribute__((visibility("default")))
#else
#define ZELQR_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Encodes text (bytes up to the NUL; Shift JIS double-byte characters become
 * Kanji) at level 0..3 (L, M, Q, H) in version 1..40, or the smallest that
 * fits when version is 0. A non-zero allowGrowth lets a too-small requested
 * version grow. mask 0..7 selects a pattern, -1 chooses by penalty score.
 * Returns 0 when a symbol was built, 1 when not; a failure keeps the previous
 * symbol but records its level and mask. */
ZELQR_API int32_t ZELQR_CALL zelQrEncoder_Encode(int32_t level, int32_t version, int32_t allowGrowth, int32_t mask,
                                                 const char* text);

/* Level of the most recent encode call, successful or not. */
ZELQR_API int32_t ZELQR_CALL zelQrEncoder_ErrorCorrectionLevel(void);

/* Mask applied to the last symbol (0..7), or the mask passed to a failed call. */
ZELQR_API int32_t ZELQR_CALL zelQrEncoder_Masking(void);

/* 1 for a dark and 0 for a light module at column x, row y; 0 outside the symbol. */
ZELQR_API int32_t ZELQR_CALL zelQrEncoder_Pixel(int32_t x, int32_t y);

/* Modules per side of the last symbol (4 * version + 17), 0 before the first. */
ZELQR_API int32_t ZELQR_CALL zelQrEncoder_SymbolSize(void);

/* Version of the last symbol (1..40), 0 before the first. */
ZELQR_API int32_t ZELQR_CALL zelQrEncoder_Version(void);

#ifdef __cplusplus
}
#endif

#endif
