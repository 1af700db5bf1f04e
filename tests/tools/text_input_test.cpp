// Standard input becomes the text byte for byte, less one final line break.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "text/text_input.h"

namespace {

// Copies the bytes because fmemopen takes a writable pointer, and keeps that copy alive until the
// stream is closed. A failed open comes back as an error text, which the tests' comparisons then
// show.
zel::cli::TextInput ReadFrom(const std::string& bytes, bool keepNewline) {
    std::string buffer = bytes;
    std::FILE* stream = fmemopen(buffer.data(), buffer.size(), "rb");
    if (stream == nullptr) return {"", "fmemopen failed"};
    zel::cli::TextInput input = zel::cli::ReadTextStream(stream, keepNewline);
    std::fclose(stream);
    return input;
}

struct InputCase {
    std::string bytes;
    bool keepNewline;
    std::string text;
};

TEST(TextInput, DropsOneFinalLineBreakUnlessAskedToKeepIt) {
    // The flag decides whether the final break stays: "HELLO\n" gives "HELLO" with false and is
    // unchanged with true. The last case has bytes above 0x7F, which must pass through
    // unconverted.
    const InputCase cases[] = {
        {"HELLO\n", false, "HELLO"},
        {"HELLO\r\n", false, "HELLO"},
        {"HELLO\n\n", false, "HELLO\n"},
        {"HELLO", false, "HELLO"},
        {"two\nlines\n", false, "two\nlines"},
        {"HELLO\n", true, "HELLO\n"},
        {"\n", false, ""},
        {"\x82\xa0\x93\xfa\xff\x01\n", false, "\x82\xa0\x93\xfa\xff\x01"},
    };
    for (const InputCase& c : cases) {
        const zel::cli::TextInput input = ReadFrom(c.bytes, c.keepNewline);
        EXPECT_EQ(input.error, "");
        EXPECT_EQ(input.text, c.text) << c.bytes;
    }
}

TEST(TextInput, RefusesANulByteAndSaysWhere) {
    // Length 5 includes the NUL and what follows it; the reported offset is zero-based.
    const zel::cli::TextInput input = ReadFrom(std::string("AB\0C\n", 5), false);
    EXPECT_EQ(input.error, "standard input has a NUL byte at offset 2; the text cannot contain NUL bytes");
}

TEST(TextInput, StopsReadingFarBeyondAnySymbolsCapacity) {
    // Ten bytes over the limit are enough to get the error instead of a shortened text.
    const zel::cli::TextInput input = ReadFrom(std::string(zel::cli::STDIN_LIMIT + 10, 'A'), false);
    EXPECT_EQ(input.error, "standard input has more than 1048576 bytes; no QR Code symbol holds even 8000");
}

}  // namespace
