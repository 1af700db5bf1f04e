#include <stdio.h>

#include "QrEncoderDll.h"

/* Fails on the empty text and reports the level it was given: the interface links and answers. */
int main(void) {
    if (zelQrEncoder_Encode(2, 0, 1, -1, "") != 1) return 1;
    if (zelQrEncoder_ErrorCorrectionLevel() != 2) return 1;
    puts("ok");
    return 0;
}
