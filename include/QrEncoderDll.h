/* QrEncoderDll: one text string in, one QR Code symbol (model 2) out.
 *
 * zelQrEncoder_Encode builds a symbol and the five queries read it back. All
 * state is one static record inside the library, so no call may overlap an
 * encode call; the queries only read and may run side by side. Calls that do
 * overlap an encode call, from several threads, are undefined behaviour: they
 * may return a mixture of two symbols, and the encode may read outside the
 * caller's text. A host that encodes from several threads holds one lock
 * around each encode call and the queries that read its symbol.
 *
 * The six functions first, then the extension added to them. */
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

/* Additions to the six functions, exported after them (ordinals 7 and 8): an
 * encode of bytes with a length, read as UTF-8 text or binary data, and a read
 * of the whole symbol at once. The six functions are unchanged by them; the
 * five queries answer for the symbol of either encode. */

/* Options of zelQrEncoder_EncodeBytes, combined with |. */
/* Every byte stays out of Kanji segments: numeric, alphanumeric and byte
 * segments only, so that a reader returns the bytes as they were given. */
#define ZELQR_NO_KANJI 1
/* The stream opens with the ECI designator of UTF-8 (assignment 26), so that
 * readers which honour it (ZBar among them) show UTF-8 text as typed; it costs
 * 12 bits and implies ZELQR_NO_KANJI. */
#define ZELQR_UTF8_ECI 2

/* zelQrEncoder_Encode for `length` bytes from `bytes`, NUL bytes included, read
 * as `options` asks (0: as zelQrEncoder_Encode reads text, Shift JIS pairs
 * becoming Kanji). level, version, allowGrowth and mask as for
 * zelQrEncoder_Encode. A null pointer, a length below 1 or above 7089, an
 * option bit not defined above, or arguments out of range fail. Returns 0 when
 * a symbol was built, 1 when not; a failure keeps the previous symbol but
 * records its level and mask. */
ZELQR_API int32_t ZELQR_CALL zelQrEncoder_EncodeBytes(int32_t level, int32_t version, int32_t allowGrowth, int32_t mask,
                                                      const char* bytes, int32_t length, int32_t options);

/* Copies the last symbol into `buffer`, row by row from the top (y outer, x
 * inner), one byte a module: 1 dark, 0 light, the byte at y * size + x equal
 * to zelQrEncoder_Pixel(x, y). Returns the bytes written, size * size, or 0
 * (writing nothing) when buffer is null, capacity is below size * size or no
 * symbol was built yet. 31329 bytes hold any symbol. */
ZELQR_API int32_t ZELQR_CALL zelQrEncoder_CopyPixels(uint8_t* buffer, int32_t capacity);

#ifdef __cplusplus
}
#endif

#endif
