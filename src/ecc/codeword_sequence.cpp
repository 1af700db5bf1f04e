#include "ecc/codeword_sequence.h"

namespace zel {

void BuildCodewordSequence() {}

}  // namespace zel
