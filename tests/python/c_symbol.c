/* The C interface's symbol for the Python module's tests: zelQrEncoder_EncodeBytes of the bytes
 * given in hexadecimal, then the version, level and mask on a line and each row of modules as 0
 * and 1, read with one zelQrEncoder_Pixel call per module, independently of the module's
 * whole-symbol read.
 * Usage: c_symbol LEVEL VERSION GROWTH MASK OPTIONS HEX */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "QrEncoderDll.h"

int main(int argc, char** argv) {
    static char bytes[8192];
    if (argc != 7) {
        fputs("usage: c_symbol LEVEL VERSION GROWTH MASK OPTIONS HEX\n", stderr);
        return 2;
    }
    const size_t digits = strlen(argv[6]);
    if (digits % 2 != 0 || digits / 2 > sizeof bytes) return 2;
    for (size_t i = 0; i < digits / 2; ++i) {
        const char pair[3] = {argv[6][2 * i], argv[6][2 * i + 1], '\0'};
        bytes[i] = (char)strtol(pair, NULL, 16);
    }
    if (zelQrEncoder_EncodeBytes(atoi(argv[1]), atoi(argv[2]), atoi(argv[3]), atoi(argv[4]), bytes,
                                 (int32_t)(digits / 2), atoi(argv[5])) != 0)
        return 1;
    const int32_t size = zelQrEncoder_SymbolSize();
    printf("%d %d %d\n", zelQrEncoder_Version(), zelQrEncoder_ErrorCorrectionLevel(), zelQrEncoder_Masking());
    for (int32_t y = 0; y < size; ++y) {
        for (int32_t x = 0; x < size; ++x) putchar(zelQrEncoder_Pixel(x, y) ? '1' : '0');
        putchar('\n');
    }
    return 0;
}
