// The library needs no set-up or tear-down: its state is static and zero at load.
extern "C" int __stdcall DllMain(void* /*instance*/, unsigned long /*reason*/, void* /*reserved*/) { return 1; }
