// Loads the built shared library at run time and calls it only through dlsym'd pointers.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/digits_example.h"

namespace {

namespace digits = zel::test::digits_example;

using EncodeFn = int32_t (*)(int32_t, int32_t, int32_t, int32_t, const char*);
using QueryFn = int32_t (*)();
using PixelFn = int32_t (*)(int32_t, int32_t);
using EncodeBytesFn = int32_t (*)(int32_t, int32_t, int32_t, int32_t, const char*, int32_t, int32_t);
using CopyPixelsFn = int32_t (*)(uint8_t*, int32_t);

// The library, its six functions and the extension's two, looked up by name as a host would.
struct Library {
    // Members are initialised in declaration order, so the handle must stay first: Find reads it
    // in each initialiser below. RTLD_NOW makes an unresolved symbol fail here instead of at a
    // later call, and RTLD_LOCAL keeps the library's names out of the global scope.
    void* handle = dlopen(QRENCODERDLL_PATH, RTLD_NOW | RTLD_LOCAL);
    EncodeFn encode = Find<EncodeFn>("zelQrEncoder_Encode");
    QueryFn level = Find<QueryFn>("zelQrEncoder_ErrorCorrectionLevel");
    QueryFn masking = Find<QueryFn>("zelQrEncoder_Masking");
    PixelFn pixel = Find<PixelFn>("zelQrEncoder_Pixel");
    QueryFn size = Find<QueryFn>("zelQrEncoder_SymbolSize");
    QueryFn version = Find<QueryFn>("zelQrEncoder_Version");
    EncodeBytesFn encodeBytes = Find<EncodeBytesFn>("zelQrEncoder_EncodeBytes");
    CopyPixelsFn copyPixels = Find<CopyPixelsFn>("zelQrEncoder_CopyPixels");

    // The function pointers above are valid only while this object lives. The null check covers a
    // failed load.
    ~Library() {
        if (handle != nullptr) dlclose(handle);
    }
    template <typename Fn>
    Fn Find(const char* name) const {
        // A failed load gives null pointers. With glibc a null handle means RTLD_DEFAULT, so dlsym
        // would search the whole process instead.
        return handle == nullptr ? nullptr : reinterpret_cast<Fn>(dlsym(handle, name));
    }
    bool Complete() const {
        return encode && level && masking && pixel && size && version && encodeBytes && copyPixels;
    }
};

TEST(SharedLibrary, ResolvesTheSixFunctionsAndAnswersFromAFreshState) {
    Library lib;
    ASSERT_NE(lib.handle, nullptr) << dlerror();
    ASSERT_TRUE(lib.Complete());

    EXPECT_EQ(lib.size(), 0);
    EXPECT_EQ(lib.version(), 0);
    EXPECT_EQ(lib.pixel(0, 0), 0);

    // Empty text returns 1, yet level 2 and mask 5 are recorded, while the size stays 0 because no
    // symbol was built.
    EXPECT_EQ(lib.encode(2, 0, 1, 5, ""), 1);
    EXPECT_EQ(lib.level(), 2);
    EXPECT_EQ(lib.masking(), 5);
    EXPECT_EQ(lib.size(), 0);

    // Internal operations stay hidden.
    EXPECT_EQ(dlsym(lib.handle, "_ZN3zel12EncodeSymbolEiiiiPKc"), nullptr);
}

TEST(SharedLibrary, EncodesThroughTheResolvedFunctions) {
    Library lib;
    ASSERT_NE(lib.handle, nullptr) << dlerror();
    ASSERT_TRUE(lib.Complete());

    // In byte mode at level L, version 39 holds 2809 bytes and version 40 holds 2953, so 2900
    // bytes need version 40, with side 4 * 40 + 17 = 177.
    std::string large(2900, 'x');
    ASSERT_EQ(lib.encode(0, 0, 1, -1, large.c_str()), 0);
    EXPECT_EQ(lib.version(), 40);
    EXPECT_EQ(lib.size(), 177);

    ASSERT_EQ(lib.encode(digits::LEVEL, 0, 1, -1, digits::TEXT), 0);
    EXPECT_EQ(lib.version(), digits::VERSION);
    EXPECT_EQ(lib.size(), 21);
    EXPECT_EQ(lib.masking(), digits::CHOSEN_MASK);  // the lowest penalty score for this symbol
    EXPECT_EQ(lib.pixel(8, 13), 1);                 // the fixed dark module
    EXPECT_EQ(lib.pixel(0, 0), 1);                  // a finder corner
    EXPECT_EQ(lib.pixel(7, 7), 0);                  // its separator
    EXPECT_EQ(lib.pixel(21, 0), 0);                 // outside the symbol after the larger one
}

TEST(SharedLibrary, EncodesBytesAndCopiesTheSymbolThroughTheResolvedFunctions) {
    Library lib;
    ASSERT_NE(lib.handle, nullptr) << dlerror();
    ASSERT_TRUE(lib.Complete());

    // The NUL inside the data is why the length 5 is passed explicitly; a C string would end after
    // three bytes.
    const char bytes[] = "\xE6\x97\xA5\0\x01";  // UTF-8 and NUL bytes
    ASSERT_EQ(lib.encodeBytes(1, 0, 1, -1, bytes, 5, 2), 0);
    EXPECT_EQ(lib.version(), 1);
    std::vector<uint8_t> rows(21 * 21);
    // A capacity of 440 is one short of the 441 modules and copies nothing; the exact capacity
    // returns the count written.
    EXPECT_EQ(lib.copyPixels(rows.data(), 21 * 21 - 1), 0);
    ASSERT_EQ(lib.copyPixels(rows.data(), 21 * 21), 21 * 21);
    for (int32_t y = 0; y < 21; ++y)
        for (int32_t x = 0; x < 21; ++x) ASSERT_EQ(rows[size_t(y * 21 + x)], lib.pixel(x, y)) << x << "," << y;
    // Option value 4 is rejected, and the version 1 symbol built above stays.
    EXPECT_EQ(lib.encodeBytes(1, 0, 1, -1, bytes, 5, 4), 1);
    EXPECT_EQ(lib.version(), 1);
}

}  // namespace
