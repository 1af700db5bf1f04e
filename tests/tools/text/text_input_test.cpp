// Standard input becomes the text byte for byte, less one final line break.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "text/text_input.h"

namespace {

// Runs ReadTextStream over the given bytes through an in-memory stream. If the stream cannot be
// opened, the error field carries a message, so a test that expects an empty error fails instead
// of comparing text that was not read.
zel::cli::TextInput ReadFrom(const std::string& bytes, bool keepNewline) {
    std::string buffer = bytes;
    // The stream works directly on buffer's memory, so buffer has to live until fclose.
    std::FILE* stream = fmemopen(buffer.data(), buffer.size(), "rb");
    if (stream == nullptr) return {"", "fmemopen failed", {}};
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
    // Just one break goes, and a carriage return with its line feed counts as one: "HELLO\n\n"
    // keeps its first line feed, while "HELLO\r\n" loses both bytes.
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
    // The explicit length carries the bytes past the NUL; a plain literal would end after "AB".
    // Offsets count from 0, so the NUL after A and B is at 2.
    const zel::cli::TextInput input = ReadFrom(std::string("AB\0C\n", 5), false);
    EXPECT_EQ(
        input.error,
        "standard input has a NUL byte at offset 2; the text cannot contain NUL bytes (-8 takes the bytes as they "
        "are)");
}

TEST(TextInput, StopsReadingFarBeyondAnySymbolsCapacity) {
    const zel::cli::TextInput input = ReadFrom(std::string(zel::cli::STDIN_LIMIT + 10, 'A'), false);
    EXPECT_EQ(input.error, "standard input has more than 1048576 bytes; no QR Code symbol holds even 8000");
}

// The lines that LineReader gives for `bytes`, an overlong one marked "!" and cut at `limit`.
std::vector<std::string> LinesOf(const std::string& bytes, std::size_t limit = zel::cli::STDIN_LIMIT) {
    // A real file: the reader reads the descriptor, which a memory stream has not.
    std::FILE* stream = std::tmpfile();
    std::vector<std::string> lines;
    // write() goes straight to the descriptor and leaves its offset at the end, so without the
    // lseek the reader would start there and find no lines.
    if (stream == nullptr || write(fileno(stream), bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        lseek(fileno(stream), 0, SEEK_SET) != 0)
        return {"cannot make the file"};
    zel::cli::LineReader reader(stream, limit);
    std::string line;
    bool tooLong = false;
    // A result other than Line ends the loop, so the end of input and a failed read look alike
    // here.
    for (zel::cli::LineRead read; (read = reader.Next(line, tooLong)) == zel::cli::LineRead::Line;)
        lines.push_back(tooLong ? "!" + line : line);
    std::fclose(stream);
    return lines;
}

TEST(LineReader, SplitsAtLineBreaksWithoutAnEmptyLineAfterTheLast) {
    using Lines = std::vector<std::string>;
    const std::string wide(70000, 'w');  // more than the reader's buffer, so a line spans two reads
    // In the last case the carriage return is byte 65535 and the line feed byte 65536, so the pair
    // straddles a 64 KiB boundary and must still count as one break.
    const std::pair<std::string, Lines> cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\n\n", {"a", ""}},
        {"\n", {""}},
        {"a\rb\n", {"a\rb"}},
        {"tail\r", {"tail\r"}},
        {std::string("n\0l\n", 4), {std::string("n\0l", 3)}},
        {wide + "\r\n" + wide, {wide, wide}},
        {std::string(65535, 'c') + "\r\nnext", {std::string(65535, 'c'), "next"}},
    };
    for (const auto& [bytes, lines] : cases) EXPECT_EQ(LinesOf(bytes), lines) << bytes.substr(0, 20);
}

TEST(LineReader, MarksALineOverTheLimitAndGoesOnAfterIt) {
    using Lines = std::vector<std::string>;
    // With a limit of 5, the carriage return counts too: "1234\r" has five bytes and fits,
    // "12345\r" has six and is marked. The last case has no line break at all, yet its cut line is
    // still given.
    const std::pair<std::string, Lines> cases[] = {
        {"12345\n123456\nok", {"12345", "!12345", "ok"}},
        {"1234\r\n", {"1234"}},
        {"12345\r\n", {"!12345"}},
        {std::string(200000, 'z') + "\nlast\n", {"!" + std::string(5, 'z'), "last"}},
        {std::string(200000, '\0'), {"!" + std::string(5, '\0')}},
    };
    for (const auto& [bytes, lines] : cases) EXPECT_EQ(LinesOf(bytes, 5), lines) << bytes.substr(0, 20);
}

}  // namespace
