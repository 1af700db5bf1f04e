#include "interface/encoder_state.h"

namespace zel {

EncoderState encoderState;

}  // namespace zel
