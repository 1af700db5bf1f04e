#pragma once

// The WebAssembly module's two buffers (buffers.cpp), which JavaScript reads and writes in place.
#include <cstdint>

extern "C" {
// The bytes of a text for zelQrEncoder_EncodeBytes: zelqrWasm_TextCapacity() of them, 7089.
char* zelqrWasm_TextBuffer(void);
std::int32_t zelqrWasm_TextCapacity(void);
// The modules of a symbol from zelQrEncoder_CopyPixels: zelqrWasm_ModuleCapacity(), 177 x 177.
std::uint8_t* zelqrWasm_ModuleBuffer(void);
std::int32_t zelqrWasm_ModuleCapacity(void);
}
