#pragma once

#include <gtest/gtest.h>

#include "QrEncoderDll.h"
#include "interface/encoder_state.h"

namespace zel::test {

// Stands in for the symbol an earlier successful call left behind.
inline void PlantPreviousSymbol() {
    zel::encoderState.version = 3;
    zel::encoderState.symbolSize = 29;
    zel::encoderState.matrix[0][0] = 1;
    zel::encoderState.matrix[28][28] = 1;
}

// A failed call must leave that symbol exactly as it was.
inline void ExpectPreviousSymbolKept() {
    EXPECT_EQ(zelQrEncoder_Version(), 3);
    EXPECT_EQ(zelQrEncoder_SymbolSize(), 29);
    EXPECT_EQ(zelQrEncoder_Pixel(0, 0), 1);
    EXPECT_EQ(zelQrEncoder_Pixel(28, 28), 1);
    EXPECT_EQ(zelQrEncoder_Pixel(1, 1), 0);
}

}  // namespace zel::test
