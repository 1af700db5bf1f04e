/*
 * Draws the encoder's current symbol by handing its pixel query to RenderModules.
 */
#include "grey_image.h"

#include "QrEncoderDll.h"

GreyImage RenderSymbol(int pixelsPerModule) {
    return RenderModules(zelQrEncoder_SymbolSize(), pixelsPerModule,
                         [](int x, int y) { return zelQrEncoder_Pixel(x, y); });
}
