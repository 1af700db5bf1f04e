// Loads the built shared library at run time and calls it only through dlsym'd pointers.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>

namespace {

using EncodeFn = int32_t (*)(int32_t, int32_t, int32_t, int32_t, const char*);
using QueryFn = int32_t (*)();
using PixelFn = int32_t (*)(int32_t, int32_t);

struct Library {
    void* handle = dlopen(QRENCODERDLL_PATH, RTLD_NOW | RTLD_LOCAL);
    ~Library() {
        if (handle != nullptr) dlclose(handle);
    }
    template <typename Fn>
    Fn Find(const char* name) const {
        return reinterpret_cast<Fn>(dlsym(handle, name));
    }
};

TEST(SharedLibrary, ResolvesTheSixFunctionsAndAnswersFromAFreshState) {
    Library lib;
    ASSERT_NE(lib.handle, nullptr) << dlerror();
    const auto encode = lib.Find<EncodeFn>("zelQrEncoder_Encode");
    const auto level = lib.Find<QueryFn>("zelQrEncoder_ErrorCorrectionLevel");
    const auto masking = lib.Find<QueryFn>("zelQrEncoder_Masking");
    const auto pixel = lib.Find<PixelFn>("zelQrEncoder_Pixel");
    const auto size = lib.Find<QueryFn>("zelQrEncoder_SymbolSize");
    const auto version = lib.Find<QueryFn>("zelQrEncoder_Version");
    ASSERT_TRUE(encode && level && masking && pixel && size && version);

    EXPECT_EQ(size(), 0);
    EXPECT_EQ(version(), 0);
    EXPECT_EQ(pixel(0, 0), 0);

    EXPECT_EQ(encode(2, 0, 1, 5, ""), 1);
    EXPECT_EQ(level(), 2);
    EXPECT_EQ(masking(), 5);
    EXPECT_EQ(size(), 0);

    // Internal operations stay hidden.
    EXPECT_EQ(dlsym(lib.handle, "_ZN3zel12EncodeSymbolEiiiiPKc"), nullptr);
}

}  // namespace
