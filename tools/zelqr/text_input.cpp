/*
 * Gathers a whole text through stdio and puts a failed read or check into the result's `error`.
 * ReadTextFile only opens and closes the file, leaving the rest to ReadTextStream, so files and
 * streams follow the same rules.
 */
#include "text_input.h"

#include <cerrno>
#include <cstring>

namespace zel::cli {

namespace {

void DropFinalLineBreak(std::string& text) {
    // A text ending in two LFs loses only the last, and a final CR without an LF stays.
    if (text.empty() || text.back() != '\n') return;
    text.pop_back();
    if (!text.empty() && text.back() == '\r') text.pop_back();
}

}  // namespace

TextInput ReadTextStream(std::FILE* stream, bool keepNewline, const std::string& source) {
    TextInput input;
    char buffer[8192];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, stream)) > 0) {
        input.text.append(buffer, got);
        // Tested after each chunk, so an endless stream is given up once the text passes the
        // limit, by at most 8192 bytes.
        if (input.text.size() > STDIN_LIMIT) {
            input.error =
                source + " has more than " + std::to_string(STDIN_LIMIT) + " bytes; no QR Code symbol holds even 8000";
            return input;
        }
    }
    if (std::ferror(stream)) {
        input.error = "cannot read " + source + ": " + std::strerror(errno);
        return input;
    }
    if (!keepNewline) DropFinalLineBreak(input.text);
    // The offset counts from 0: a NUL right after "ab" is reported at 2.
    const std::size_t nul = input.text.find('\0');
    if (nul != std::string::npos)
        input.error =
            source + " has a NUL byte at offset " + std::to_string(nul) + "; the text cannot contain NUL bytes";
    return input;
}

TextInput ReadTextFile(const std::string& path, bool keepNewline) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return {{}, "cannot open '" + path + "': " + std::strerror(errno)};
    TextInput input = ReadTextStream(file, keepNewline, "'" + path + "'");
    std::fclose(file);
    return input;
}

}  // namespace zel::cli
