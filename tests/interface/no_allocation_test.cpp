// Counts every heap allocation made while the library encodes: there must be none.
#include <gtest/gtest.h>

#include <new>
#include <string>

#include "QrEncoderDll.h"

#include "allocation_counter.h"

using zel::test::allocations;
using zel::test::counting;

namespace {

TEST(NoAllocation, EncodingAllocatesNothing) {
    std::string large;
    for (int i = 0; i < 1200; ++i) large += static_cast<char>('a' + i % 26);
    std::string mixed;
    for (int i = 0; i < 1500; ++i) mixed += i % 2 ? 'A' : '0';
    const std::string texts[] = {"01234567", "HELLO WORLD", large, mixed, "\x93\x5f\xe4\xaa", ""};

    // The probe itself must count, or the test proves nothing. A direct call, kept through a
    // volatile pointer: an optimiser may leave out the allocation of a string nobody reads.
    counting = true;
    void* volatile probe = ::operator new(100);
    ::operator delete(probe);
    counting = false;
    ASSERT_GE(allocations, 1);
    allocations = 0;

    int built = 0;
    counting = true;
    for (const std::string& text : texts)
        for (int level = 0; level < 4; ++level)
            for (int mask : {-1, 5}) built += zelQrEncoder_Encode(level, 0, 1, mask, text.c_str()) == 0;
    counting = false;
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(built, 40);
}

}  // namespace
