#include "symbol/masking.h"

namespace zel {

void BuildMatrix() {}

}  // namespace zel
