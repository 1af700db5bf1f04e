#pragma once

#include <cstdio>
#include <string>

#include "text/input_file.h"

namespace zel::cli {

// More than any symbol holds, so that an overlong input still gets the "too long" answer.
inline constexpr std::size_t STDIN_LIMIT = 1 << 20;

struct TextInput {
    std::string text;
    std::string error;    // empty when the text was read
    FileIdentity source;  // the file it came from, which the output must not replace
};

// Appends `stream`'s bytes to `bytes` until its end, or until more than `limit` are held. Returns
// an error message naming `source`, empty on success.
std::string ReadStream(std::FILE* stream, const std::string& source, std::size_t limit, std::string& bytes);

// Reads all of `stream` as bytes; drops one final line break (LF or CR LF) unless asked
// to keep it. A NUL byte is an error: text that the library reads as Shift JIS ends there.
// `binary` data (-8) are taken as they are, NUL bytes and the final line break included.
// `source` names the stream in messages.
TextInput ReadTextStream(std::FILE* stream, bool keepNewline, const std::string& source = "standard input",
                         bool binary = false);

// The same for the file at `path` (-r FILE).
TextInput ReadTextFile(const std::string& path, bool keepNewline, bool binary = false);

// A batch's lines, read one at a time through a fixed buffer, so that memory stays bounded by
// the longest line whatever the input's size, each taken as soon as it has come. A line ends at LF or CR LF; a last
// line without one still counts, and a final line break makes no empty line after it.
enum class LineRead { Line, End, Failed };
struct LineReader {
    explicit LineReader(std::FILE* input, std::size_t lineLimit = STDIN_LIMIT) : stream(input), limit(lineLimit) {}

    // The next line into `line` (at most `limit` bytes of it); Failed with errno on a read error.
    LineRead Next(std::string& line, bool& tooLong);
    // Whether the stream has no byte left: waits for the next byte on a pipe.
    bool AtEnd();

  private:
    bool Refill();

    std::FILE* stream;
    std::size_t limit;  // more bytes than this make the line `tooLong`
    char buffer[1 << 16];
    std::size_t at = 0;
    std::size_t end = 0;
    bool failed = false;  // the last read failed, with errno set
};

}  // namespace zel::cli
