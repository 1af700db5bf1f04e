#pragma once

#include <cstring>

#include "interface/encoder_state.h"

namespace zel::test {

// Puts the library back into its just-loaded state, for tests that need several fresh starts.
inline void ResetEncoderState() { std::memset(&zel::encoderState, 0, sizeof zel::encoderState); }

}  // namespace zel::test
