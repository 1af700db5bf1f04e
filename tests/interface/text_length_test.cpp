#include "interface/text_length.h"

#include <gtest/gtest.h>

#include <string>

namespace zel {
namespace {

TEST(TextLength, CountsBytesBeforeTheNul) {
    EXPECT_EQ(TextLength(nullptr, 100), 0);
    EXPECT_EQ(TextLength("", 100), 0);
    EXPECT_EQ(TextLength("abc", 100), 3);
    EXPECT_EQ(TextLength("\xff\x81\x40", 100), 3);  // bytes from 0x80 up count like any other
    EXPECT_EQ(TextLength("ab\0cd", 100), 2);
}

TEST(TextLength, StopsAtTheLimitWithoutReadingFurther) {
    const std::string longText(10000, 'x');
    EXPECT_EQ(TextLength(longText.c_str(), 7090), 7090);
    // A buffer without any NUL is read only up to the limit.
    const char unterminated[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(TextLength(unterminated, 4), 4);
}

}  // namespace
}  // namespace zel
