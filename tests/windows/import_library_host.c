/* A program linked against QrEncoderDll's import library rather than loading the DLL itself:
 * it encodes its argument as the examples do (level M, smallest version, mask by score) and
 * prints the symbol and its summary the way `zelqr -t ascii --margin 0 --info` does. Then it
 * encodes the same bytes through the extension and requires the same symbol from its whole-symbol
 * read, so that all eight functions come through the import library. */
#include <stdio.h>
#include <string.h>

#include "QrEncoderDll.h"

static const char Levels[] = "LMQH";

int main(int argc, char** argv) {
    if (argc != 2) {
        fputs("Usage: import_library_host TEXT\n", stderr);
        return 2;
    }
    if (zelQrEncoder_Encode(1, 0, 1, -1, argv[1]) != 0) {
        fputs("the library could not encode the text\n", stderr);
        return 1;
    }
    const int size = zelQrEncoder_SymbolSize();
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) fputs(zelQrEncoder_Pixel(x, y) ? "##" : "  ", stdout);
        putchar('\n');
    }
    printf("version %d, level %c, mask %d, %d x %d modules\n", (int)zelQrEncoder_Version(),
           Levels[zelQrEncoder_ErrorCorrectionLevel()], (int)zelQrEncoder_Masking(), size, size);

    static uint8_t rows[177 * 177];
    if (zelQrEncoder_EncodeBytes(1, 0, 1, -1, argv[1], (int32_t)strlen(argv[1]), 0) != 0 ||
        zelQrEncoder_CopyPixels(rows, (int32_t)sizeof rows) != size * size) {
        fputs("the extension could not encode or copy the text\n", stderr);
        return 1;
    }
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (rows[y * size + x] != zelQrEncoder_Pixel(x, y)) {
                fprintf(stderr, "the whole-symbol read differs at (%d, %d)\n", x, y);
                return 1;
            }
    return 0;
}
