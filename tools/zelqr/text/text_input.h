#pragma once

#include <cstdio>
#include <string>

namespace zel::cli {

// More than any symbol holds, so that an overlong input still gets the "too long" answer.
inline constexpr std::size_t STDIN_LIMIT = 1 << 20;

struct TextInput {
    std::string text;
    std::string error;  // empty when the text was read
};

// Appends `stream`'s bytes to `bytes` until its end, or until more than `limit` are held. Returns
// an error message naming `source`, empty on success.
std::string ReadStream(std::FILE* stream, const std::string& source, std::size_t limit, std::string& bytes);

// Reads all of `stream` as bytes; drops one final line break (LF or CR LF) unless asked
// to keep it. A NUL byte is an error: the library would stop the text there. `source` names
// the stream in messages.
TextInput ReadTextStream(std::FILE* stream, bool keepNewline, const std::string& source = "standard input");

// The same for the file at `path` (-r FILE).
TextInput ReadTextFile(const std::string& path, bool keepNewline);

}  // namespace zel::cli
