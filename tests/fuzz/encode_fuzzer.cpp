// libFuzzer entry: every input is a sequence of encode calls checked after each call.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/call_sequence.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string breach = zel::test::RunCallSequence(data, size);
    if (!breach.empty()) {
        std::fprintf(stderr, "invariant broken: %s\n", breach.c_str());
        std::abort();
    }
    return 0;
}
