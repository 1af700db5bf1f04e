/* A program linked against QrEncoderDll's import library rather than loading the DLL itself:
 * it encodes its argument as the examples do (level M, smallest version, mask by score) and
 * prints the symbol and its summary the way `zelqr -t ascii --margin 0 --info` does. */
#include <stdio.h>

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
    return 0;
}
