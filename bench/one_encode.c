/* A C host that loads the shared library, encodes one web address (version 3 at level M) and
 * ends. Timed as a whole process, as docs/speed.md's hyperfine command does, it shows what
 * loading the library costs a program that encodes once. */
#include "QrEncoderDll.h"

int main(void) {
    if (zelQrEncoder_Encode(1, 0, 0, -1, "https://example.com/p/7919?ref=label") != 0) return 1;
    return zelQrEncoder_Version() == 3 ? 0 : 1;
}
