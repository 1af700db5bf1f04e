/* Encodes its argument and prints the symbol, two characters per module. */
#include <stdio.h>

#include "QrEncoderDll.h"

int main(int argc, char** argv) {
    const char* text = argc > 1 ? argv[1] : "Hello, world! 123";
    if (zelQrEncoder_Encode(1, 0, 1, -1, text) != 0) {
        fprintf(stderr, "zelqr: the text fits no QR Code symbol\n");
        return 1;
    }
    const int size = zelQrEncoder_SymbolSize();
    /* QR Code asks for a light margin four modules wide on each side. */
    const int quiet = 4;
    /* A symbol of 21 modules gives rows -4 to 24, 29 in all. */
    for (int y = -quiet; y < size + quiet; ++y) {
        for (int x = -quiet; x < size + quiet; ++x) {
            /* Tested first, so the library is not asked about margin cells. */
            const int inside = x >= 0 && y >= 0 && x < size && y < size;
            fputs(inside && zelQrEncoder_Pixel(x, y) ? "\xe2\x96\x88\xe2\x96\x88" : "  ", stdout);
        }
        putchar('\n');
    }
    printf("version %d, level M, mask %d, %d x %d modules\n", (int)zelQrEncoder_Version(),
           (int)zelQrEncoder_Masking(), size, size);
    return 0;
}
