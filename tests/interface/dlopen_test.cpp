// Loads the built shared library at run time and calls it only through dlsym'd pointers.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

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

TEST(SharedLibrary, EncodesThroughTheResolvedFunctions) {
    Library lib;
    ASSERT_NE(lib.handle, nullptr) << dlerror();
    const auto encode = lib.Find<EncodeFn>("zelQrEncoder_Encode");
    const auto masking = lib.Find<QueryFn>("zelQrEncoder_Masking");
    const auto pixel = lib.Find<PixelFn>("zelQrEncoder_Pixel");
    const auto size = lib.Find<QueryFn>("zelQrEncoder_SymbolSize");
    const auto version = lib.Find<QueryFn>("zelQrEncoder_Version");
    ASSERT_TRUE(encode && masking && pixel && size && version);

    std::string large(2900, 'x');
    ASSERT_EQ(encode(0, 0, 1, -1, large.c_str()), 0);
    EXPECT_EQ(version(), 40);
    EXPECT_EQ(size(), 177);

    ASSERT_EQ(encode(1, 0, 1, -1, "01234567"), 0);
    EXPECT_EQ(version(), 1);
    EXPECT_EQ(size(), 21);
    EXPECT_EQ(masking(), 2);  // the lowest penalty score for this symbol
    EXPECT_EQ(pixel(8, 13), 1);  // the fixed dark module
    EXPECT_EQ(pixel(0, 0), 1);   // a finder corner
    EXPECT_EQ(pixel(7, 7), 0);   // its separator
    EXPECT_EQ(pixel(21, 0), 0);  // outside the symbol after the larger one
}

}  // namespace
