// The memory that the JavaScript package (js/zelqr.mjs) shares with the library in the
// WebAssembly module: the package writes a text's bytes into one buffer, passes it to
// zelQrEncoder_EncodeBytes and reads the symbol from the other through zelQrEncoder_CopyPixels.
// Fixed buffers, so that the module needs no allocator and JavaScript reads both in place.
#include "buffers.h"

#include <cstdint>

namespace {

// The most bytes that zelQrEncoder_EncodeBytes takes, and the modules of version 40.
constexpr std::int32_t TEXT_CAPACITY = 7089;
constexpr std::int32_t MODULE_CAPACITY = 177 * 177;

char textBytes[TEXT_CAPACITY];
std::uint8_t symbolModules[MODULE_CAPACITY];

}  // namespace

extern "C" {

__attribute__((export_name("zelqrWasm_TextBuffer"))) char* zelqrWasm_TextBuffer(void) { return textBytes; }

__attribute__((export_name("zelqrWasm_TextCapacity"))) std::int32_t zelqrWasm_TextCapacity(void) {
    return TEXT_CAPACITY;
}

__attribute__((export_name("zelqrWasm_ModuleBuffer"))) std::uint8_t* zelqrWasm_ModuleBuffer(void) {
    return symbolModules;
}

__attribute__((export_name("zelqrWasm_ModuleCapacity"))) std::int32_t zelqrWasm_ModuleCapacity(void) {
    return MODULE_CAPACITY;
}
}
